// Sets the server's say_msg_size for the life of the object and puts the old value back.
#pragma once

#include <string>

#include "simserver/serverparam.h"

namespace testsupport {

class SaySize {
public:
    explicit SaySize(int size) : old_(ServerParam::instance().sayMsgSize()) { Set(size); }
    ~SaySize() { Set(old_); }
    SaySize(const SaySize&) = delete;
    SaySize& operator=(const SaySize&) = delete;

    static void Set(int size)
    {
        ServerParam::instance().ParseOptions(
            ("(say_msg_size " + std::to_string(size) + ")").c_str());
    }

private:
    int old_;
};

}  // namespace testsupport
