#pragma once

#include <QCoreApplication>
#include <QMetaObject>

#include <functional>
#include <utility>

// Runs a task from Qt's loop once control is back there.
inline void PostToLoop(std::function<void()> task) {
  QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(task), Qt::QueuedConnection);
}
