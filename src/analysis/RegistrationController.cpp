#include "analysis/RegistrationController.h"

#include "analysis/VAVavivurireze.h"
#include "util/AppContext.h"
#include "util/MessageIds.h"

RegistrationController::RegistrationController(std::shared_ptr<VAVavivurireze> object) : object_(std::move(object)) {}

RegistrationController::~RegistrationController() = default;

bool RegistrationController::compute()
{
    Result result;
    if (object_)
        result.code = object_->compute(result.text);
    std::lock_guard lock(mutex_);
    result_ = result;
    return result.code == 0;
}

RegistrationController::Result RegistrationController::getResult() const
{
    std::lock_guard lock(mutex_);
    return result_;
}

void RegistrationController::showFailure(const std::string& cause)
{
    if (IAppContext* context = util::appContext())
        context->showMessage(msg::FailedToApplyRegistrationCause_2610, cause);
}
