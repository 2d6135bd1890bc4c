#ifndef EMBERLATTICE_HANDLECOUNTING_HPP
#define EMBERLATTICE_HANDLECOUNTING_HPP

#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>
#include "LibCore/Logger.hpp"

/// The handle scheme shared by the texture and sound managers: numbered handles from 1, released
/// ones reused last in, first out, and per path {handle, reference count} entries that stay with
/// count 0 once released.
namespace Emberlattice::HandleCounting
{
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

	/// The per path entries, with an index from each live handle to its entry so that a handle is
	/// found without walking the cache. Not thread-safe: the owning manager's lock guards it.
	class Entries {
	public:
		using Map = std::map<std::string, std::pair<unsigned, unsigned>>;
		using value_type = Map::value_type;

	private:
		Map _byKey;
		/// Live handles only (count not 0); entries are never erased, so the iterators stay valid.
		std::unordered_map<unsigned, Map::iterator> _live;

	public:
		/// The entry of a key with a non-zero count; null when it has none or its count is 0.
		value_type *findKey(const std::string &key)
		{
			auto it = this->_byKey.find(key);

			return it == this->_byKey.end() || !it->second.second ? nullptr : &*it;
		}

		/// The entry that holds the handle with a non-zero count; null when none does.
		value_type *findLive(unsigned handle)
		{
			auto it = this->_live.find(handle);

			return it == this->_live.end() ? nullptr : &*it->second;
		}

		/// Whether some entry holds the handle with a non-zero count.
		bool isLive(unsigned handle) const
		{
			return this->_live.count(handle) != 0;
		}

		/// Makes the key's entry {handle, 1}, replacing whatever it held.
		void setLive(const std::string &key, unsigned handle)
		{
			auto it = this->_byKey.insert_or_assign(key, std::pair<unsigned, unsigned>{handle, 1}).first;

			this->_live[handle] = it;
		}

		/// Takes one reference off the handle's live entry. Returns true while references remain; false
		/// when the last one went (logged as "Destroying " + kind + " " + path) or the handle has no live entry.
		bool release(unsigned handle, const char *kind, Logger &logger)
		{
			auto live = this->_live.find(handle);

			if (live == this->_live.end())
				return false;

			auto &entry = *live->second;

			if (entry.second.second > 1) {
				entry.second.second--;
				if constexpr (Logger::writes(Logger::Level::Verbose))
					logger.verbose("Remove ref to " + entry.first);
				return true;
			}
			entry.second.second = 0;
			this->_live.erase(live);
			logger.debug(std::string("Destroying ") + kind + " " + entry.first);
			return false;
		}

		/// Every entry in key order, released ones included.
		const Map &all() const { return this->_byKey; }
	};
}

#endif //EMBERLATTICE_HANDLECOUNTING_HPP
