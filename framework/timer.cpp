/*
 * Declares the Timer class, with its RunMode and Period properties and its Action event, and
 * drives a QTimer from them. Setting either property calls Reset, which stops the timer when the
 * mode is 0 or the period is not positive; otherwise it creates the QTimer on first need and
 * restarts it. Each timeout fires Action while holding only a weak reference to the control.
 */
#include "framework/timer.h"

#include <QTimer>
#include <algorithm>
#include <cstdint>

#include "framework/internal/control_qt.h"
#include "framework/internal/gui_thread.h"
#include "framework/internal/native.h"

namespace {

using P = PropType;
using TimerActionFn = std::function<void(const Ref<Timer>&)>;

// Setting either starts the timer again (or stops it).
void Restart(Control& timer, ControlImpl&, const std::string&) { static_cast<Timer&>(timer).Reset(); }

}  // namespace

const ClassInfo& Timer::ClassRecord() {
  static const ClassInfo& record = internal::DeclareControlClass(
      "Timer", Control::ClassRecord(), [] { return std::make_shared<Timer>(); },
      // RunMode 0 stops the timer, 1 fires once Period ms later, 2 every Period ms; Period 0 stops it too.
      {{{"RunMode", P::Enumeration}, Restart}, {{"Period", P::Integer}, Restart}},
      {internal::MakeControlEvent<TimerActionFn>(
          kAction, "Action", "( Timer )", [](const Delegate& handler, const Ref<Object>& self, EventArgs&) {
            return internal::CallDelegate<TimerActionFn>(handler, RuntimeCheckCast<Timer>(self));
          })});
  return RuntimeRegisterClass(record);
}

void Timer::Reset() {
  internal::RequireGuiThread("Timer.Reset");
  // Once the window has closed, property changes no longer start or stop the timer.
  if (impl_->windowClosed) return;
  const int64_t mode = IntProperty("RunMode");
  const int64_t period = IntProperty("Period");
  if (mode == 0 || period <= 0) {
    if (impl_->timer) impl_->timer->stop();
    return;
  }
  // The QTimer is made once; later calls only change single-shot and interval.
  if (!impl_->timer) {
    auto* timer = new QTimer();
    timer->setTimerType(Qt::PreciseTimer);
    QObject::connect(timer, &QTimer::timeout, timer, [weak = weak_from_this()] {
      EventArgs args;
      internal::FireFromQt(weak, kAction, args);
    });
    impl_->timer = timer;
  }
  impl_->timer->setSingleShot(mode == 1);
  // This restarts an active timer from zero, and periods above INT32_MAX ms are clamped because
  // QTimer takes an int.
  impl_->timer->start(static_cast<int>(std::min<int64_t>(period, INT32_MAX)));
}

bool Timer::IsRunning() const {
  internal::RequireGuiThread("Timer.IsRunning");
  return impl_->timer && impl_->timer->isActive();
}

QTimer* internal::Native::Timer(const ::Timer& timer) {
  internal::RequireGuiThread("Timer.NativeTimer");
  // Null until Reset first starts the timer.
  return timer.impl_->timer.data();
}
