#pragma once
// Plays a recording. The windows get one; tests give a recording stand-in.
#include <QString>

namespace fd {

class Player {
public:
    virtual ~Player() = default;
    virtual void play(const QString& file) = 0;
    virtual void stop() = 0;
};

} // namespace fd
