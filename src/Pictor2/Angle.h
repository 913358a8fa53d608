#pragma once

namespace pictor {

// An angle that carries its degrees and its radians side by side. Nothing is normalised:
// 450 degrees stays 450 degrees.
class Angle {
public:
    static constexpr Angle degrees(double d) { return Angle(d, d * kPi / 180); }
    static constexpr Angle radians(double r) { return Angle(r * 180 / kPi, r); }

    static constexpr Angle pi() { return Angle(180, 3.141592653589793); }
    static constexpr Angle twoPi() { return Angle(360, 6.283185307179586); }
    static constexpr Angle halfPi() { return Angle(90, 1.5707963267948966); }
    static constexpr Angle fullCircle() { return Angle(360, 6.283185307179586); }
    static constexpr Angle halfCircle() { return Angle(180, 3.141592653589793); }
    static constexpr Angle quarterCircle() { return Angle(90, 1.5707963267948966); }

    constexpr double degrees() const { return degrees_; }
    constexpr double radians() const { return radians_; }

    // Sums and differences are formed from the radians; the degrees follow from them.
    friend constexpr Angle operator+(Angle a, Angle b) { return radians(a.radians_ + b.radians_); }
    friend constexpr Angle operator-(Angle a, Angle b) { return radians(a.radians_ - b.radians_); }

private:
    static constexpr double kPi = 3.141592653589793;
    constexpr Angle(double degrees, double radians) : degrees_(degrees), radians_(radians) {}
    double degrees_;
    double radians_;
};

} // namespace pictor
