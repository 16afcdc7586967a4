// The form's part that is the same on every backend.
#include "core/Timer.h"
#include "platform/Form.h"

namespace platform {

void TForm::PresentAgainIfDue() {
    if (!presenter_.TakeAgain(TickCount())) return;
    Present();
    presenter_.CancelAgain();  // once
}

}  // namespace platform
