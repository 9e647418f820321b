// The velocity along the path: vx = V cos α and vy = V sin α − g t, held against values worked
// out by hand from the physics, not from the formulas' code.
#include <gtest/gtest.h>

#include <cmath>

#include "model/FlightFormulas.h"

namespace {

struct VelocityCase {
  const char* name;
  double speed;    // [m/s]
  double degrees;  // [°]
  double time;     // [s]
  double vx;       // [m/s] worked out by hand
  double vy;       // [m/s] worked out by hand
};
void PrintTo(const VelocityCase& c, std::ostream* os) {
  *os << c.name;
}

class Velocities : public testing::TestWithParam<VelocityCase> {};

TEST_P(Velocities, AreTheLaunchVelocityLessTheFall) {
  const VelocityCase& c = GetParam();
  const double angle = c.degrees * 3.14159265358979323846 / 180;
  const FlightSpeed v = FlightVelocityAt(c.speed, angle, c.time);
  EXPECT_NEAR(static_cast<double>(v.X), c.vx, 1e-12);
  EXPECT_NEAR(static_cast<double>(v.Y), c.vy, 1e-12);
}

// 10 m/s at 45°: both components 5√2 = 7.0710678118654752 at launch; g t = 7.056 at 0.72 s
// leaves 0.0150678118654752 up, at 1.44 s 14.112 makes it −7.0409321881345248.
// 20 m/s at 30°: 10√3 = 17.320508075688773 along, 10 up less 9.8 after one second: 0.2.
// 4.9 m/s at 30°: 2.45 up, gone after 0.25 s, the apex; 2.45√3 = 4.2435244785437494 along.
INSTANTIATE_TEST_SUITE_P(
    Model, Velocities,
    testing::Values(
        VelocityCase{"AtLaunch", 10, 45, 0, 7.0710678118654752, 7.0710678118654752},
        VelocityCase{"NearTheApex", 10, 45, 0.72, 7.0710678118654752, 0.0150678118654752},
        VelocityCase{"NearTheLanding", 10, 45, 1.44, 7.0710678118654752, -7.0409321881345248},
        VelocityCase{"AfterOneSecond", 20, 30, 1, 17.320508075688773, 0.2},
        VelocityCase{"AtTheApex", 4.9, 30, 0.25, 4.2435244785437494, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// At the landing time T = 2 V sin α / g the body falls as fast as it rose: vy(T) = −vy(0), and
// vx never changes.
TEST(Velocity, LandsAsFastAsItRose) {
  const double speed = 25, angle = 60 * 3.14159265358979323846 / 180;
  const double landing = static_cast<double>(FlightTime(speed, angle));
  const FlightSpeed start = FlightVelocityAt(speed, angle, 0);
  const FlightSpeed end = FlightVelocityAt(speed, angle, landing);
  EXPECT_NEAR(static_cast<double>(end.Y), -static_cast<double>(start.Y), 1e-12);
  EXPECT_EQ(end.X, start.X);
  EXPECT_NEAR(static_cast<double>(start.X), 12.5, 1e-12);  // 25 cos 60°
}

}  // namespace
