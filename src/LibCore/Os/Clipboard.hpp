#ifndef EMBERLATTICE_CLIPBOARD_HPP
#define EMBERLATTICE_CLIPBOARD_HPP

#include <string>

namespace Emberlattice::Os
{
	/// The system clipboard's text as UTF-8; empty when it holds no text.
	std::string getClipboard();
	/// Replaces the clipboard's content by a UTF-8 text.
	void setClipboard(const std::string &text);
}

#endif //EMBERLATTICE_CLIPBOARD_HPP
