/*
 * Takes a DialogReviewService through a refused request, a granted one and a launch, draining the
 * shared MainThreadQueue before each check on what the callbacks stored.
 */
#include <gtest/gtest.h>

#include "platform/review/ReviewService.h"
#include "platform/service_hub/MainThreadQueue.h"

using namespace tq;

namespace {

TEST(DialogReviewServiceTest, RequestCanFailAndLaunchAnswersWhenTheDialogCloses) {
  auto queue = std::make_shared<MainThreadQueue>();
  DialogReviewService review(queue);
  review.failRequestWith = ReviewErrorCode::NoActiveNetwork;
  ReviewErrorCode code = ReviewErrorCode::NoError;
  std::shared_ptr<ReviewInfo> info;
  review.RequestReviewFlow([&](ReviewErrorCode c, std::shared_ptr<ReviewInfo> i) {
    code = c;
    info = std::move(i);
  });
  queue->Drain();
  EXPECT_EQ(code, ReviewErrorCode::NoActiveNetwork);
  EXPECT_EQ(info, nullptr);

  review.failRequestWith = ReviewErrorCode::NoError;
  review.RequestReviewFlow([&](ReviewErrorCode c, std::shared_ptr<ReviewInfo> i) {
    code = c;
    info = std::move(i);
  });
  queue->Drain();
  // Stops the test when no info arrived, since the launch below needs it.
  ASSERT_NE(info, nullptr);
  bool launched = false;
  review.LaunchReviewFlow(info, [&](ReviewErrorCode c) {
    launched = true;
    code = c;
  });
  // Gives an answer posted too early the chance to arrive, so the check on launched shows that the
  // callback is held back and not merely still queued.
  queue->Drain();
  EXPECT_TRUE(review.dialogShown());
  EXPECT_FALSE(launched);  // waits for the player
  review.CloseDialog(5);
  queue->Drain();
  EXPECT_TRUE(launched);
  EXPECT_EQ(code, ReviewErrorCode::NoError);
  EXPECT_EQ(review.lastStars(), 5);
}

}  // namespace
