#pragma once

// Formats the coach's commands and hands them to the chosen message source; every
// command goes to the log of commands and is shown on the console.
class CSendCommand {
public:
    // Room for one formatted command, terminating zero included.
    static constexpr int CommandSize = 8192;

    CSendCommand() = default;
    virtual ~CSendCommand() = default;

    // Online coach: "(init <team>(version <v>))" after "connect ok" on the console.
    void InitCoach();
    // Trainer: "(init (version <v>))" after "connect ok", then the start command.
    void InitTrainer();
    void SetStart();
    // "(bye)", then "disconnected" on the console.
    void UninitCoach();

    // printf-style; a command that does not fit CommandSize is not sent.
    void SendMsg(const char* format, ...) __attribute__((format(printf, 2, 3)));
};
