// The C library's single-precision inverse trigonometric, tangent and hyperbolic-tangent
// functions give different last bits on x86-64 and on ARM64 (each has its own
// implementation), and a single bit is enough for a replayed run to drift apart. These
// definitions replace them for the whole program, Bullet and GLM included (the program's own
// definition of a C library function wins over the shared library's at link and load time):
// each is computed in double precision, whose implementation both share, and rounded once.
// They are also closer to the true value than the ones they replace.
//
// sinf, cosf, expf, logf, powf and sqrtf already agree between the two and are left alone.

#include <cmath>

extern "C" {

float atan2f(float y, float x) {
    return static_cast<float>(std::atan2(static_cast<double>(y), static_cast<double>(x)));
}
float atanf(float x) {
    return static_cast<float>(std::atan(static_cast<double>(x)));
}
float asinf(float x) {
    return static_cast<float>(std::asin(static_cast<double>(x)));
}
float acosf(float x) {
    return static_cast<float>(std::acos(static_cast<double>(x)));
}
float tanf(float x) {
    return static_cast<float>(std::tan(static_cast<double>(x)));
}
float tanhf(float x) {
    return static_cast<float>(std::tanh(static_cast<double>(x)));
}

}  // extern "C"
