/*
 * Answers go through the main-thread queue instead of being called here; a launched flow exists
 * only as its stored callback, held until CloseDialog posts it.
 */
#include "platform/review/ReviewService.h"

#include "platform/service_hub/MainThreadQueue.h"

namespace tq {

void DialogReviewService::RequestReviewFlow(std::function<void(ReviewErrorCode, std::shared_ptr<ReviewInfo>)> answer) {
  // Copied now, so changing failRequestWith later does not alter an answer already queued.
  const ReviewErrorCode code = failRequestWith;
  mainThread_->Post([code, answer = std::move(answer)] {
    if (answer) answer(code, code == ReviewErrorCode::NoError ? std::make_shared<ReviewInfo>() : nullptr);
  });
}

void DialogReviewService::LaunchReviewFlow(std::shared_ptr<ReviewInfo> info,
                                           std::function<void(ReviewErrorCode)> answer) {
  if (!info) {
    mainThread_->Post([answer = std::move(answer)] {
      if (answer) answer(ReviewErrorCode::ErrorLaunchingFlow);
    });
    return;
  }
  // A no-op replaces an empty callback because dialogShown() and CloseDialog take a set onClose_
  // to mean an open dialog.
  onClose_ = answer ? std::move(answer) : [](ReviewErrorCode) {};
}

void DialogReviewService::CloseDialog(int stars) {
  if (!onClose_) return;
  lastStars_ = stars;
  auto answer = std::move(onClose_);
  // A moved-from std::function may still test as set; clearing it makes a second close return
  // early.
  onClose_ = nullptr;
  mainThread_->Post([answer = std::move(answer)] { answer(ReviewErrorCode::NoError); });
}

}  // namespace tq
