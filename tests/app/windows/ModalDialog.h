#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <functional>

// Acts once on the first modal dialog of type T that shows while this watcher lives (the code under
// test opens it with exec() after the watcher was made).
template <typename T> class WhenModal
{
public:
    explicit WhenModal(std::function<void(T*)> act) : act_(std::move(act))
    {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
            if (dialog && dialog->isVisible()) {
                timer_.stop();
                fired_ = true;
                act_(dialog);
            }
        });
        timer_.start(5);
    }
    WhenModal(const WhenModal&) = delete;
    WhenModal& operator=(const WhenModal&) = delete;

    bool fired() const { return fired_; }

private:
    std::function<void(T*)> act_;
    QTimer timer_;
    bool fired_ = false;
};
