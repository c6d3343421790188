// The team communication schedule. Until it is built this holds only the
// time shift the perception calls, and that does nothing.
#pragma once

class AuditoryProcessV7 {
public:
    virtual ~AuditoryProcessV7() = default;
    void TimeShift() {}
};

class AuditoryProcessV8 : public AuditoryProcessV7 {};
