#ifndef EMBERLATTICE_CRASHHANDLER_HPP
#define EMBERLATTICE_CRASHHANDLER_HPP

#include <string>

namespace Emberlattice::Os
{
	/// Writes a crash report when the process receives a fatal signal (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT),
	/// tells on standard error where it is, then lets the signal end the process with its default action.
	/// The handler runs on its own stack, so a stack overflow of the installing thread is reported too.
	class CrashHandler {
	public:
		/// Limits of the texts given to install; longer ones are cut.
		static constexpr size_t maxPathLength = 1024;
		static constexpr size_t maxTitleLength = 256;

		/// Installs the handler for the whole process.
		/// \param pathFormat  report path, whose one "%s" is replaced by the crash time (as "crashes/crash_%s.dmp");
		///                    its folder is created at crash time when missing
		/// \param timeFormat  layout of the crash time, with "%Y", "%m", "%d", "%H", "%M", "%S" and "%%" (local time)
		/// \param title       first line of the report and of the standard error message (as "Game crashed!")
		static void install(const std::string &pathFormat, const std::string &timeFormat, const std::string &title);
	};
}

#endif //EMBERLATTICE_CRASHHANDLER_HPP
