#pragma once
// The in-app review flow: request a review flow, then launch it. Both answer
// later, on the main thread, with an error code (0: none).

#include <functional>
#include <memory>

namespace tq {

class MainThreadQueue;

enum class ReviewErrorCode {
  NoError = 0,
  PlayStoreNotFound = 1,
  NoActiveNetwork = 2,
  ErrorRequestingFlow = 3,
  ErrorLaunchingFlow = 4
};

struct ReviewInfo {};

class ReviewService {
 public:
  virtual ~ReviewService() = default;
  virtual void RequestReviewFlow(std::function<void(ReviewErrorCode, std::shared_ptr<ReviewInfo>)> answer) = 0;
  virtual void LaunchReviewFlow(std::shared_ptr<ReviewInfo> info, std::function<void(ReviewErrorCode)> answer) = 0;
};

// Desktop review: a dialog the game draws; the launch answers when the
// player closes it. The request can be made to fail with a code (tests).
class DialogReviewService : public ReviewService {
 public:
  explicit DialogReviewService(std::shared_ptr<MainThreadQueue> mainThread) : mainThread_(std::move(mainThread)) {}
  void RequestReviewFlow(std::function<void(ReviewErrorCode, std::shared_ptr<ReviewInfo>)> answer) override;
  void LaunchReviewFlow(std::shared_ptr<ReviewInfo> info, std::function<void(ReviewErrorCode)> answer) override;

  bool dialogShown() const { return static_cast<bool>(onClose_); }
  // The player closes the dialog (with or without stars).
  void CloseDialog(int stars = 0);
  int lastStars() const { return lastStars_; }

  ReviewErrorCode failRequestWith = ReviewErrorCode::NoError;

 private:
  std::shared_ptr<MainThreadQueue> mainThread_;
  std::function<void(ReviewErrorCode)> onClose_;
  int lastStars_ = 0;
};

}  // namespace tq
