// The floor of the Windows board's start-up and click bench (tests/bench/wine_board.py): the
// least a Qt window that plays a clip on a click does. A window of the board's client size;
// the left button's release opens the wave output in SFX24's format and writes the whole clip
// in one buffer.
#include <windows.h>
// After windows.h:
#include <mmsystem.h>

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

#include "assets/sound_assets.h"
#include "effects/wav_image.h"

namespace {

class FloorWindow : public QWidget {
 public:
  FloorWindow() : clip_(*qelvo::effects::parseWavImage(qelvo::assets::sound(24))) {
    setWindowTitle("qelvo-wine-floor");
    setFixedSize(342, 321);
  }
  ~FloorWindow() override { close(); }

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton) play();
  }

 private:
  void close() {
    if (!output_) return;
    waveOutReset(output_);
    waveOutUnprepareHeader(output_, &header_, sizeof header_);
    waveOutClose(output_);
    output_ = nullptr;
  }
  void play() {
    close();
    const auto& f = clip_.format;
    WAVEFORMATEX format{};
    format.wFormatTag = f.formatTag;
    format.nChannels = f.channels;
    format.nSamplesPerSec = f.samplesPerSecond;
    format.nAvgBytesPerSec = f.averageBytesPerSecond;
    format.nBlockAlign = f.blockAlign;
    format.wBitsPerSample = f.bitsPerSample;
    if (waveOutOpen(&output_, WAVE_MAPPER, &format, 0, 0, CALLBACK_NULL) != MMSYSERR_NOERROR) {
      output_ = nullptr;
      return;
    }
    header_ = {};
    header_.lpData = reinterpret_cast<LPSTR>(const_cast<std::uint8_t*>(clip_.samples.data()));
    header_.dwBufferLength = static_cast<DWORD>(clip_.samples.size());
    waveOutPrepareHeader(output_, &header_, sizeof header_);
    waveOutWrite(output_, &header_, sizeof header_);
  }

  qelvo::effects::WavImage clip_;
  HWAVEOUT output_ = nullptr;
  WAVEHDR header_{};
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  FloorWindow window;
  window.show();
  return app.exec();
}
