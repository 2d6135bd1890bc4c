#ifndef EMBERLATTICE_CONNECTION_HPP
#define EMBERLATTICE_CONNECTION_HPP

#include <atomic>
#include <condition_variable>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <span>
#include <string>
#include <utility>
#include <vector>
#include <SFML/Network/IpAddress.hpp>
#include <SFML/System/Clock.hpp>
#include <SFML/System/Time.hpp>
#include "LibCore/Resources/Network/DatagramSocket.hpp"
#include "LibCore/Resources/Network/IConnection.hpp"
#include "LibCore/Resources/Network/NetworkException.hpp"
#include "LibCore/Resources/Network/Packet.hpp"
#include "LibCore/Resources/Network/PacketReader.hpp"
#include "LibCore/Resources/Network/RateLimit.hpp"
#include "LibCore/Logger.hpp"
#include "LibCore/Inputs/InputStruct.hpp"
#include "LibCore/Resources/SceneArguments.hpp"

namespace Emberlattice
{
	class IScene;

	/// One UDP endpoint of online play with its peers: dispatch by opcode, the base handling of every packet,
	/// the input, time-sync and checksum traffic of a match, and the menu synchronisation of the loading scenes.
	/// Base of ServerConnection and ClientConnection; nothing creates a plain Connection.
	///
	/// Threads: everything runs on the main thread but notifySwitchMenu, waitForOpponent, requestTerminate and
	/// isTerminated, which the scene-loading thread may call too. _mutex is held for the whole of terminate and
	/// notifySwitchMenu and for each re-send of waitForOpponent, so a loading-thread send never meets the peers'
	/// destruction. A loading thread never terminates by itself: it asks with requestTerminate, and the main
	/// thread's next update carries it out, as the update walks the peers without _mutex. Lock order:
	/// Game::frameLock, then _mutex, then the logger's. The destructor waits until no waitForOpponent runs.
	///
	/// Lifetime: the scene arguments name the connection weakly; the online scenes hold it shared for
	/// their whole life, as their inputs refer to it.
	class Connection : public IConnection, public std::enable_shared_from_this<Connection> {
	public:
		/// Most peers kept at once; a new sender past it takes the place of the longest-silent unplaying peer.
		static constexpr std::size_t MAX_PEERS = 16;
		/// ERROR replies allowed per peer and second, so a spoofed sender cannot turn us into an amplifier.
		static constexpr unsigned MAX_ERRORS_PER_SECOND = 20;
		/// Log lines a peer's datagrams may cause per second (received and answered packets, the errors
		/// they show); past it the lines are counted, and the count is written once the second is over.
		static constexpr unsigned MAX_LOG_LINES_PER_SECOND = 20;
		/// Datagrams handled per update at most; the rest waits for the next frame.
		static constexpr unsigned MAX_DATAGRAMS_PER_UPDATE = 256;
		/// Largest input delay in frames either side accepts.
		static constexpr unsigned MAX_DELAY = 8;
		/// Most inputs one GAME_FRAME carries, and most entries one TIME_SYNC carries, within RECV_BUFFER_SIZE.
		static constexpr std::size_t MAX_FRAME_INPUTS = 1015;
		static constexpr std::size_t MAX_TIME_SYNC_ENTRIES = 254;
		/// Longest name INIT_REQUEST carries (its field keeps a final zero byte).
		static constexpr std::size_t MAX_NAME_LENGTH = 31;
		/// The version both sides compare through the HELLO magic.
		static constexpr const char *VERSION = "alpha 0.4.1";

		/// Reads the time the peers' silence is measured on; a test's seam for the 10-second drop.
		using TimeSource = std::function<sf::Time ()>;

		/// The match parameters, in the order and width of GAME_START.
		struct GameStartParams {
			unsigned seed = 0;
			unsigned p1chr = 0;
			unsigned p1pal = 0;
			unsigned p2chr = 0;
			unsigned p2pal = 0;
			unsigned stage = 0;
			unsigned platformConfig = 0;

			bool operator==(const GameStartParams &) const = default;
		};

		/// A stopwatch on the connection's time source.
		class PeerClock {
		private:
			const TimeSource *_source;
			sf::Time _start;

		public:
			explicit PeerClock(const TimeSource &source);
			/// Starts again from now and returns the time elapsed before.
			sf::Time restart();
			sf::Time getElapsedTime() const;
		};

		/// One peer heard from (or, on the client, the host knocked at). Never moves inside _remotes.
		struct Remote {
			Connection &connection;
			sf::IpAddress ip;
			unsigned short port;
			/// -1 closed, 0 new, 1 the opponent, 3 the host being connected to.
			int state = 0;
			/// Outstanding pings; nothing sends one, so it stays empty.
			std::list<std::pair<unsigned, sf::Clock>> pingsSent;
			/// Restarted by every datagram of the peer.
			PeerClock lastMessage;
			/// The ERROR replies sent to the peer, and the log lines its datagrams cause.
			RateLimit errorReplies;
			RateLimit logLines;
			/// The highest level among the lines left out since the last count of them.
			Logger::Level leftOutLevel = Logger::Level::Debug;

			Remote(Connection &connection, const sf::IpAddress &ip, unsigned short port);
			/// Sends a QUIT unless the peer is closed.
			~Remote();
			Remote(const Remote &) = delete;
			Remote &operator=(const Remote &) = delete;
		};

		/// The title screen's arguments when a connection ends: the text it shows.
		class TitleScreenArguments : public SceneArguments {
		public:
			std::string message;
		};

		/// Arguments of "server_char_select" and "client_char_select".
		class CharSelectArguments : public SceneArguments {
		public:
			/// The connection that asked for the switch; empty when no shared pointer holds it.
			std::weak_ptr<Connection> connection;
			/// The match just played; all zero unless restore is set.
			GameStartParams startParams;
			/// Entered again after a match: the previous choices stay.
			bool restore = false;
		};

		/// Arguments of "server_in_game" and "client_in_game".
		class InGameArguments : public SceneArguments {
		public:
			/// The connection that asked for the switch; empty when no shared pointer holds it.
			std::weak_ptr<Connection> connection;
			GameStartParams startParams;
			/// The online character select shown at the switch; alive until the match scene is built.
			IScene *currentScene = nullptr;
		};

	protected:
		GameStartParams _startParams;
		/// Written on the main thread only, read on any.
		std::atomic<bool> _terminated = true;
		/// Set by requestTerminate, taken by the main thread's next update; guarded by _mutex when set.
		std::atomic<bool> _terminateRequested = false;
		std::atomic<unsigned> _currentMenu = 0;
		std::atomic<unsigned> _opponentMenu = 0;
		unsigned _delay = 0;
		/// Frame number the next local input gets.
		unsigned _nextInputFrame = 0;
		/// Frame number of the next remote input expected.
		unsigned _expectedInputFrame = 0;
		/// Frame number of the next remote time-sync entry expected.
		unsigned _expectedDiffFrame = 0;
		/// Game counter, raised by nextGame.
		unsigned _gameId = 0;
		/// Frame number to this side's state checksum of that frame.
		std::map<unsigned, unsigned> _checksums;
		Remote *_opponent = nullptr;
		/// Remote inputs accepted since the last receive, in frame order.
		std::list<PacketInput> _receivedInputs;
		/// Local inputs not yet acknowledged: (frame, input), consecutive frames, oldest first.
		std::list<std::pair<unsigned, PacketInput>> _sendQueue;
		/// Local time-sync samples not yet acknowledged: (frame, difference in microseconds), consecutive, oldest first.
		std::list<std::pair<unsigned, long long>> _timeSyncQueue;
		std::unique_ptr<DatagramSocket> _socket;
		std::list<Remote> _remotes;
		std::mutex _mutex;
		/// Guards the three match callbacks, _timeSyncQueue and _nextDiffFrame for the few instructions of each
		/// use, so the scene-loading thread can install a match while the main thread dispatches. Never held
		/// while a callback runs or a datagram goes out; taken after _mutex when both are.
		mutable std::mutex _matchLock;
		/// Host player's name, client player's name.
		std::pair<std::string, std::string> _names;
		/// Address texts the HELLO handler refuses.
		std::vector<std::string> _blacklist;

	public:
		std::function<void (Remote &)> onDisconnect;
		/// An ERROR packet from the peer, within the peer's log line budget (its users log it).
		std::function<void (Remote &, const PacketError &)> onError;
		std::function<void (Remote &, unsigned)> onInput;
		std::function<void (Remote &, unsigned, long long)> onTimeSync;
		std::function<void (Remote &, unsigned, unsigned, unsigned)> onDesync;

		/// Replaces onInput, onTimeSync and onDesync together under the match lock; any thread. The old
		/// callbacks are destroyed after the lock is released.
		void setMatchCallbacks(
			std::function<void (Remote &, unsigned)> input,
			std::function<void (Remote &, unsigned, long long)> timeSync,
			std::function<void (Remote &, unsigned, unsigned, unsigned)> desync
		);
		using DesyncCallback = std::function<void (Remote &, unsigned, unsigned, unsigned)>;

		/// Replaces onDesync with wrap's result, which receives the callback in place, under the match lock;
		/// any thread. wrap runs under the lock and must not call into the connection; the replaced
		/// callback is destroyed after the lock is released.
		void wrapDesyncCallback(const std::function<DesyncCallback (DesyncCallback)> &wrap);

	protected:
		TimeSource _timeSource;
		/// Frame number the next local time-sync sample gets: the queue stays consecutive.
		unsigned _nextDiffFrame = 0;
		/// Frames onDesync was called for in this game.
		std::set<unsigned> _desyncFrames;
		/// The newest frame of this match whose checksum the opponent reported.
		unsigned _peerCheckedFrame = 0;
		/// Host: number of the last DELAY_UPDATE sent. Client: number of the last one applied.
		unsigned _delayUpdateId = 0;
		/// Client: datagrams from a sender that is not already a peer are dropped unanswered.
		bool _onlyKnownPeers = false;
		/// The datagram being dispatched; empty outside the dispatch.
		std::span<const unsigned char> _datagram;
		/// waitForOpponent calls running, guarded by _mutex.
		unsigned _waiting = 0;
		std::condition_variable _waitingChanged;

		/// Empties the time-sync queue and restarts its numbering, under the match lock.
		void _clearTimeSync();
		/// Main thread, first thing of every update: carries out a requested terminate. True when terminated.
		bool _terminatedNow();

	public:
		/// An endpoint of its own on UDP, or the given one (for tests and tools).
		explicit Connection(std::unique_ptr<DatagramSocket> socket = nullptr);
		/// Waits for the running waitForOpponent calls, then sends every open peer a QUIT.
		~Connection() override;

		/// Hands over the remote inputs accepted since the previous call and re-sends the unacknowledged
		/// inputs and time-sync samples to the opponent.
		std::list<PacketInput> receive() override;

	protected:
		virtual void _handlePacket(Remote &remote, PacketHello &packet, size_t size);
		virtual void _handlePacket(Remote &remote, PacketOlleh &packet, size_t size);
		virtual void _handlePacket(Remote &remote, PacketRedirect &packet, size_t size);
		virtual void _handlePacket(Remote &remote, PacketPunch &packet, size_t size);
		virtual void _handlePacket(Remote &remote, PacketPing &packet, size_t size);
		virtual void _handlePacket(Remote &remote, PacketPong &packet, size_t size);
		virtual void _handlePacket(Remote &remote, PacketGameFrame &packet, size_t size);
		virtual void _handlePacket(Remote &remote, PacketInitRequest &packet, size_t size);
		virtual void _handlePacket(Remote &remote, PacketInitSuccess &packet, size_t size);
		virtual void _handlePacket(Remote &remote, PacketError &packet, size_t size);
		virtual void _handlePacket(Remote &remote, PacketDelayUpdate &packet, size_t size);
		virtual void _handlePacket(Remote &remote, PacketMenuSwitch &packet, size_t size);
		virtual void _handlePacket(Remote &remote, PacketSyncTest &packet, size_t size);
		virtual void _handlePacket(Remote &remote, PacketState &packet, size_t size);
		virtual void _handlePacket(Remote &remote, PacketReplay &packet, size_t size);
		virtual void _handlePacket(Remote &remote, PacketQuit &packet, size_t size);
		virtual void _handlePacket(Remote &remote, PacketGameStart &packet, size_t size);
		virtual void _handlePacket(Remote &remote, PacketGameQuit &packet, size_t size);
		virtual void _handlePacket(Remote &remote, PacketDesyncDetected &packet, size_t size);
		virtual void _handlePacket(Remote &remote, PacketTimeSync &packet, size_t size);
		/// Restarts the peer's silence clock, logs the datagram and calls the handler of its opcode with a copy
		/// of the packet: the datagram's bytes, zero past its end when it is short. GAME_FRAME and TIME_SYNC
		/// handlers get their head so, and read their entries through _datagram.
		virtual void _handlePacket(Remote &remote, Packet &packet, size_t size);

	public:
		/// Queues this frame's local input under the next local frame number. Returns true.
		virtual bool send(const InputStruct &inputs);
		/// Receives and handles every pending datagram (at most MAX_DATAGRAMS_PER_UPDATE) and drops the peers
		/// closed or silent for 10 seconds. Does nothing while terminated.
		virtual void update();

	protected:
		/// Asks the scene manager for a switch, handing it the arguments.
		virtual void _switchScene(const std::string &name, SceneArguments *args);
		/// The scene shown now, read into InGameArguments.
		virtual IScene *_currentScene();

		/// Logs and sends one packet of size bytes.
		void _send(Remote &remote, const void *packet, uint32_t size);
		/// Sends ERROR {code, opcode, size} unless the peer used up its ERROR budget of this second.
		void _sendError(Remote &remote, unsigned code, Opcode opcode, size_t size);
		/// Whether a line of the level that the peer's datagram causes may be written now (main thread); first
		/// writes the count of the peer's lines left out in the seconds that are over.
		bool _peerLine(Remote &remote, Logger::Level level);
		/// Writes "<count> more lines left out" for the peer, at the highest level left out, when count is not 0.
		void _reportLeftOut(Remote &remote, unsigned count);
		/// Sends to the opponent; nothing while there is none.
		void _sendToOpponent(const void *packet, uint32_t size);
		/// What destruction does first: waits for the running waitForOpponent calls, then drops every peer
		/// (a QUIT to each open one). The sides' destructors call it while their port is still bound.
		void _shutDown();
		/// Switches to "title_screen" with the message, then terminates.
		void _leave(const std::string &message);
		/// Sends DELAY_UPDATE with the delay in force under the next update number.
		void _sendDelay(unsigned copies);

	public:
		/// Queues one local time-sync sample. The queue stays consecutive: frames skipped get zero samples
		/// first, and a frame already queued or acknowledged is dropped.
		void timeSync(long long diff, unsigned frame);
		/// Records this side's checksum of a frame and sends it to the opponent.
		void reportChecksum(unsigned checksum, unsigned frame);
		/// The newest frame whose checksum the opponent reported while this side was in the match of this
		/// game (0 before any): the peer has confirmed every frame before it.
		unsigned getPeerCheckedFrame() const;
		/// Starts a new game: new game id, empty queues, frame numbers at 0, no checksums,
		/// and every registered remote input emptied.
		void nextGame();
		/// Sends the delay to the opponent four times, then uses it.
		void updateDelay(unsigned delay);
		unsigned getCurrentDelay() const;
		const std::pair<std::string, std::string> &getNames() const;
		/// True once terminated, or once a terminate is requested and not yet carried out; any thread.
		bool isTerminated() const;
		/// Loading thread: the scene is built, its menu id leaves loading and goes to the opponent.
		void notifySwitchMenu();
		/// Loading thread: returns once the opponent reports this side's menu, or once terminated.
		void waitForOpponent();
		/// Ends the connection: queues emptied, two QUITs to each peer, every peer dropped. Main thread only.
		void terminate();
		/// Any thread: asks the main thread's next update to terminate, and ends the running waitForOpponent
		/// calls at once. Does nothing while terminated, so a late request never ends the next connection.
		void requestTerminate();
		/// Tells the opponent this side leaves the match.
		void quitGame();
		/// Replaces the time the peers' silence is measured on (before any peer exists).
		void setTimeSource(TimeSource source);
		/// The bound local port, 0 when none is bound yet.
		unsigned short getLocalPort() const;

	private:
		void _ackInputs(unsigned expecting);
		void _ackTimeSync(unsigned expecting);
		/// A copy of one of the match callbacks taken under the match lock, to be called without it.
		template<typename Callback>
		Callback _matchCallback(const Callback &callback) const
		{
			std::lock_guard<std::mutex> lock{this->_matchLock};

			return callback;
		}
		/// The sender's peer, added when new; null when the sender is refused.
		Remote *_peerFor(const sf::IpAddress &address, unsigned short port);
		bool _sweep();
	};
}

#endif //EMBERLATTICE_CONNECTION_HPP
