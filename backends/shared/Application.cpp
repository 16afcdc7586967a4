// The application object's part that is the same on every backend: the
// title, and the main form made, shown and run until it is closed.
#include "platform/Application.h"

#include "core/Title.h"
#include "platform/Form.h"

namespace platform {

TApplication* Application = nullptr;

TApplication::TApplication(const char* argv0) : title_(ApplicationTitle(argv0 ? argv0 : "")) { Application = this; }

void TApplication::CreateForm(std::unique_ptr<TForm> form) {
    mainForm_ = std::move(form);
    mainForm_->FormCreate();
}

void TApplication::Run() {
    if (!mainForm_) throw EPlatformError("no main form to run");
    mainForm_->Show();
    FirstFrameShown();
    while (!terminated_) ProcessOneEvent();
    mainForm_->FormDestroy();
}

}  // namespace platform
