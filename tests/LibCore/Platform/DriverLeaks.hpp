#ifndef EMBERLATTICE_TESTS_DRIVERLEAKS_HPP
#define EMBERLATTICE_TESTS_DRIVERLEAKS_HPP

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

/// Leaves out of the leak check what this thread allocates in the scope. The software OpenGL driver keeps
/// a few blocks from its first textured drawing, and its frames cannot be unwound to match the driver's
/// suppression, so tests that draw into a real window hold one of these while the window is open.
class DriverLeaks {
public:
#if defined(__SANITIZE_ADDRESS__)
	DriverLeaks() { __lsan_disable(); }
	~DriverLeaks() { __lsan_enable(); }
#else
	DriverLeaks() {}
#endif
	DriverLeaks(const DriverLeaks &) = delete;
	DriverLeaks &operator=(const DriverLeaks &) = delete;
};

#endif //EMBERLATTICE_TESTS_DRIVERLEAKS_HPP
