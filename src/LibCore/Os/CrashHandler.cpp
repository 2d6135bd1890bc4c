/*
 * Prepares in advance what a crash report needs, then writes the report from inside the signal
 * handler. Install copies the texts into static buffers, stores the UTC offset, runs one backtrace
 * and registers the alternate stack before it hooks the signals. The handler builds the path from
 * the crash time, writes header, details and backtrace to the file, repeats the header on standard
 * error and raises the signal again with its default action. Only the first thread to enter writes
 * a report.
 */
#include <atomic>
#include <csignal>
#include <cstring>
#include <ctime>
#include <execinfo.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include "LibCore/Os/CrashHandler.hpp"

// Everything below that runs inside the signal handler uses only async-signal-safe calls
// (open, write, mkdir, close, clock_gettime, nanosleep, getpid, syscall, signal, raise) and static buffers.
namespace Emberlattice::Os
{
	namespace
	{
		constexpr int fatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
		// The handler's five SafeText buffers take about 20 KB of this and createParentFolder
		// another 4 KB while it runs; further buffers there cut into what its calls have left.
		constexpr size_t altStackSize = 1 << 16;
		constexpr size_t textSize = 4096;

		alignas(16) char altStack[altStackSize];
		char reportPathFormat[CrashHandler::maxPathLength + 1];
		char reportTimeFormat[64];
		char reportTitle[CrashHandler::maxTitleLength + 1];
		// Seconds to add to UTC for local time, taken by install because localtime_r is not
		// async-signal-safe.
		long utcOffset = 0;
		std::atomic_flag handling = ATOMIC_FLAG_INIT;

		/// A fixed buffer filled without allocation.
		class SafeText {
		private:
			char _data[textSize];
			size_t _size = 0;

		public:
			void add(const char *text)
			{
				// Text that does not fit is dropped silently, so _size never exceeds the buffer.
				while (*text && this->_size < sizeof(this->_data))
					this->_data[this->_size++] = *text++;
			}

			void add(char c)
			{
				if (this->_size < sizeof(this->_data))
					this->_data[this->_size++] = c;
			}

			void addDecimal(long long value, int width = 0)
			{
				char digits[24];
				int count = 0;
				// Negating after the conversion to unsigned also works for the lowest long long,
				// whose signed negation would overflow.
				unsigned long long magnitude = value < 0 ? -static_cast<unsigned long long>(value) : value;

				do {
					digits[count++] = static_cast<char>('0' + magnitude % 10);
					magnitude /= 10;
				} while (magnitude);
				if (value < 0)
					this->add('-');
				// The sign does not count towards the width: with width 2, 7 becomes 07 and -7
				// becomes -07. The digits were collected lowest first and are added in reverse.
				for (int i = count; i < width; i++)
					this->add('0');
				while (count)
					this->add(digits[--count]);
			}

			void addHex(unsigned long long value)
			{
				char digits[20];
				int count = 0;

				do {
					digits[count++] = "0123456789abcdef"[value % 16];
					value /= 16;
				} while (value);
				this->add("0x");
				while (count)
					this->add(digits[--count]);
			}

			const char *c_str()
			{
				// A full buffer gives up its last character for the terminator. Otherwise the zero
				// lies past the counted text, and the next add overwrites it.
				this->_data[this->_size < sizeof(this->_data) ? this->_size : sizeof(this->_data) - 1] = 0;
				return this->_data;
			}

			void writeTo(int fd) const
			{
				size_t done = 0;

				// A write may take only part of the text, so the rest is tried again; an error
				// ends the attempt.
				while (done < this->_size) {
					auto written = ::write(fd, this->_data + done, this->_size - done);

					if (written <= 0)
						return;
					done += written;
				}
			}
		};

		const char *signalName(int sig)
		{
			switch (sig) {
			case SIGSEGV:
				return "SIGSEGV";
			case SIGBUS:
				return "SIGBUS";
			case SIGFPE:
				return "SIGFPE";
			case SIGILL:
				return "SIGILL";
			case SIGABRT:
				return "SIGABRT";
			default:
				return "signal";
			}
		}

		struct CivilTime {
			long long year;
			int month, day, hour, minute, second;
		};

		// Days since 1970-01-01 to a proleptic Gregorian date.
		CivilTime civilFromSeconds(long long seconds)
		{
			long long days = seconds / 86400;
			long long rest = seconds % 86400;

			// Division rounds towards zero, so times before 1970 need a correction: -1 second
			// gives day 0 and rest -1, which become day -1 and 23:59:59.
			if (rest < 0) {
				rest += 86400;
				days--;
			}
			// Counts from 1 March of year 0 instead, so that the leap day falls at the end of a
			// counted year.
			days += 719468;

			// An era is 400 years, or 146097 days; the subtraction makes negative days round down.
			long long era = (days >= 0 ? days : days - 146096) / 146097;
			long long dayOfEra = days - era * 146097;
			long long yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
			long long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
			// Months count from March as 0. For 1970-01-01, dayOfEra is 135080, yearOfEra 369,
			// dayOfYear 306 and this 10, giving day 1, month 1 and year 369 + 4 * 400 + 1, as
			// January and February belong to the counted year before.
			long long mp = (5 * dayOfYear + 2) / 153;
			CivilTime result;

			result.day = static_cast<int>(dayOfYear - (153 * mp + 2) / 5 + 1);
			result.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
			result.year = yearOfEra + era * 400 + (result.month <= 2);
			result.hour = static_cast<int>(rest / 3600);
			result.minute = static_cast<int>(rest / 60 % 60);
			result.second = static_cast<int>(rest % 60);
			return result;
		}

		void formatTime(SafeText &out, const char *format, const CivilTime &t)
		{
			for (; *format; format++) {
				// A percent sign at the very end is copied as it is, so the step below cannot pass
				// the terminator.
				if (*format != '%' || !format[1]) {
					out.add(*format);
					continue;
				}
				switch (*++format) {
				case 'Y':
					out.addDecimal(t.year, 4);
					break;
				case 'm':
					out.addDecimal(t.month, 2);
					break;
				case 'd':
					out.addDecimal(t.day, 2);
					break;
				case 'H':
					out.addDecimal(t.hour, 2);
					break;
				case 'M':
					out.addDecimal(t.minute, 2);
					break;
				case 'S':
					out.addDecimal(t.second, 2);
					break;
				default:
					// Drops the percent sign of an unknown letter, which also turns "%%" into "%".
					out.add(*format);
				}
			}
		}

		void createParentFolder(const char *path)
		{
			// As long as any path a SafeText holds, its terminator included.
			char folder[textSize];
			size_t length = 0;

			for (size_t i = 0; path[i] && i < sizeof(folder) - 1; i++) {
				folder[i] = path[i];
				if (path[i] == '/')
					length = i;
			}
			// No slash, or only a leading one: there is no folder to create.
			if (length == 0)
				return;
			// Only the last folder level is created. The result is ignored, since an existing
			// folder also counts as a failure and open tells whether the path works.
			folder[length] = 0;
			::mkdir(folder, 0755);
		}

		void onFatalSignal(int sig, siginfo_t *info, void *)
		{
			if (handling.test_and_set()) {
				// Another thread is writing its report and will end the process; give it some seconds.
				// (The same thread cannot come back here: the fatal signals are blocked in the handler.)
				timespec pause{0, 10000000};

				// 500 pauses of 10 ms, about 5 seconds in all.
				for (int i = 0; i < 500; i++)
					nanosleep(&pause, nullptr);
				signal(sig, SIG_DFL);
				raise(sig);
				return;
			}

			timespec now{};

			clock_gettime(CLOCK_REALTIME, &now);

			CivilTime time = civilFromSeconds(now.tv_sec + utcOffset);
			SafeText stamp;
			SafeText path;
			SafeText header;

			formatTime(stamp, reportTimeFormat, time);
			for (const char *p = reportPathFormat; *p; p++) {
				if (p[0] == '%' && p[1] == 's') {
					path.add(stamp.c_str());
					p++;
				} else
					path.add(*p);
			}

			header.add(reportTitle);
			header.add("\nReceived fatal signal ");
			header.addDecimal(sig);
			header.add(" (");
			header.add(signalName(sig));
			header.add(") at address ");
			// A signal sent by a process (as abort's) has no fault address: its si_addr holds the sender.
			header.addHex(reinterpret_cast<unsigned long long>(info && info->si_code > 0 ? info->si_addr : nullptr));
			header.add(".\n");

			const char *file = path.c_str();

			createParentFolder(file);

			int fd = ::open(file, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
			SafeText message;

			if (fd >= 0) {
				SafeText details;
				void *frames[64];

				details.add("Signal code: ");
				details.addDecimal(info ? info->si_code : 0);
				details.add("\nTime: ");
				formatTime(details, "%Y-%m-%d %H:%M:%S", time);
				details.add("\nProcess: ");
				details.addDecimal(getpid());
				details.add(", thread: ");
				details.addDecimal(syscall(SYS_gettid));
				details.add("\nBacktrace:\n");
				// Written before the backtrace, so these lines are in the file even if that step
				// fails.
				header.writeTo(fd);
				details.writeTo(fd);
				// Writes straight to the descriptor, where backtrace_symbols would allocate; at
				// most 64 frames are listed.
				backtrace_symbols_fd(frames, backtrace(frames, 64), fd);
				::close(fd);
				message.add("Crash report written to ");
				message.add(file);
			} else {
				message.add("Could not create the crash report ");
				message.add(file);
				message.add(" (error ");
				// Only buffer filling happens since open, so errno still holds its error.
				message.addDecimal(errno);
				message.add(")");
			}
			message.add("\n");
			header.writeTo(STDERR_FILENO);
			message.writeTo(STDERR_FILENO);

			// The default action ends the process once this handler returns.
			signal(sig, SIG_DFL);
			// The signal is blocked while the handler runs, so this one stays pending until the
			// return.
			raise(sig);
		}

		void copyCut(char *to, size_t size, const std::string &from)
		{
			size_t length = std::min(size - 1, from.size());

			std::memcpy(to, from.data(), length);
			to[length] = 0;
		}
	}

	void CrashHandler::install(const std::string &pathFormat, const std::string &timeFormat, const std::string &title)
	{
		copyCut(reportPathFormat, sizeof(reportPathFormat), pathFormat);
		copyCut(reportTimeFormat, sizeof(reportTimeFormat), timeFormat);
		copyCut(reportTitle, sizeof(reportTitle), title);

		// Daylight saving changes after this point are not followed.
		std::time_t now = std::time(nullptr);
		std::tm local{};

		localtime_r(&now, &local);
		utcOffset = local.tm_gmtoff;

		// The first backtrace loads what it needs; later calls inside the handler then allocate nothing.
		void *frames[4];

		backtrace(frames, 4);

		stack_t stack{};

		stack.ss_sp = altStack;
		stack.ss_size = sizeof(altStack);
		stack.ss_flags = 0;
		// Applies to the calling thread only; other threads run the handler on their own stack
		// unless they register one.
		sigaltstack(&stack, nullptr);

		struct sigaction action{};

		action.sa_sigaction = onFatalSignal;
		action.sa_flags = SA_SIGINFO | SA_ONSTACK;
		sigemptyset(&action.sa_mask);
		for (int sig : fatalSignals)
			sigaddset(&action.sa_mask, sig);
		// Comes last because the handler reads everything set up above.
		for (int sig : fatalSignals)
			sigaction(sig, &action, nullptr);
	}
}
