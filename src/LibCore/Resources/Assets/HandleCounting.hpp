#ifndef EMBERLATTICE_HANDLECOUNTING_HPP
#define EMBERLATTICE_HANDLECOUNTING_HPP

#include <map>
#include <string>
#include <utility>
#include <vector>
#include "LibCore/Resources/Game.hpp"

/// The handle scheme shared by the texture and sound managers: numbered handles from 1, released
/// ones reused last in, first out, and per path {handle, reference count} entries that stay with
/// count 0 once released.
namespace Emberlattice::HandleCounting
{
	using Entries = std::map<std::string, std::pair<unsigned, unsigned>>;

	/// The last released handle, else the next one never handed out.
	inline unsigned allocate(unsigned &lastIndex, std::vector<unsigned> &freedIndexes)
	{
		if (!freedIndexes.empty()) {
			unsigned handle = freedIndexes.back();

			freedIndexes.pop_back();
			return handle;
		}

		unsigned handle = lastIndex ? lastIndex : 1;

		lastIndex = handle + 1;
		return handle;
	}

	/// The first entry in key order that holds the handle with a non-zero count; null when none does.
	inline Entries::value_type *findLive(Entries &entries, unsigned handle)
	{
		for (auto &entry : entries)
			if (entry.second.first == handle && entry.second.second)
				return &entry;
		return nullptr;
	}

	/// Takes one reference off the handle's live entry. Returns true while references remain; false when
	/// the last one went (logged as "Destroying " + kind + " " + path) or the handle has no live entry.
	inline bool release(Entries &entries, unsigned handle, const std::string &kind)
	{
		auto entry = findLive(entries, handle);

		if (!entry)
			return false;
		if (entry->second.second > 1) {
			entry->second.second--;
			game->logger.verbose("Remove ref to " + entry->first);
			return true;
		}
		entry->second.second = 0;
		game->logger.debug("Destroying " + kind + " " + entry->first);
		return false;
	}
}

#endif //EMBERLATTICE_HANDLECOUNTING_HPP
