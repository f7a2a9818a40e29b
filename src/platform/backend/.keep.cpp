// The backend library must not be empty while its parts are written.
