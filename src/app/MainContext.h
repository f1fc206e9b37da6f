#pragma once
// What the main window takes from outside: where the program lives, what day it is, and how
// it asks the user (message boxes, file chooser). Tests hand in their own.
#include "util/FileChooser.h"
#include "ui/MessageSink.h"

#include <QDate>
#include <QTime>
#include <QString>

#include <functional>

namespace seatwatch {

struct MainContext {
    QString programFolder;
    MessageSink *sink = nullptr;
    FileChooser *chooser = nullptr;
    std::function<QDate()> today = [] { return QDate::currentDate(); };
    std::function<QTime()> clock = [] { return QTime::currentTime(); };
};

} // namespace seatwatch
