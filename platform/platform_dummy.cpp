// Keeps the platform library non-empty while back ends are being added.
