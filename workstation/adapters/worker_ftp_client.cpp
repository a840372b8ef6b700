#include "worker_ftp_client.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace wexa::adapters {

namespace {

// How long the calling thread waits for a step before it runs `waiting` again.
constexpr std::chrono::milliseconds kWaitSlice{20};
// At the end, how long connections still saying QUIT are given before they are shut down, and
// how long their workers then get to notice.
constexpr std::chrono::seconds kQuitGrace{2};
constexpr std::chrono::seconds kShutdownGrace{3};

}  // namespace

// One connection: its client, used by one worker at a time, and what the caller may see of it.
struct WorkerFtpClient::Session {
  // Guards the client's lifetime against Abandon from the calling thread; steps use the client
  // without it, as Abandon is safe beside a running step.
  std::mutex mutex;
  std::unique_ptr<CurlFtpClient> client;
  std::atomic<std::uint64_t> bytesSent{0};
  std::atomic<std::uint64_t> bytesTotal{0};
  std::atomic<bool> abandoned{false};

  void Abandon() {
    std::lock_guard lock(mutex);
    abandoned = true;
    if (client) client->Abandon();
  }

  // On a worker: the connection ends, with QUIT unless it was abandoned.
  void End() {
    if (!abandoned) {
      try {
        client->Disconnect();
      } catch (...) {
        // Nobody waits for this connection any more.
      }
    }
    std::lock_guard lock(mutex);
    client.reset();
  }
};

// A step's outcome, shared with its worker, which may outlive the call that started it.
struct WorkerFtpClient::Step {
  std::mutex mutex;
  std::condition_variable ended;
  bool done = false;
  std::exception_ptr failure;
  bool connected = false;
  std::uint64_t size = 0;
};

// The workers still running, and the sessions ending on their own.
struct WorkerFtpClient::Workers {
  std::mutex mutex;
  std::condition_variable changed;
  int running = 0;
  std::vector<std::weak_ptr<Session>> leaving;

  void Spawn(const std::shared_ptr<Workers>& self, std::function<void()> work) {
    {
      std::lock_guard lock(mutex);
      ++running;
    }
    std::thread([self, work = std::move(work)]() mutable {
      work();
      // What the work held (a session, its client) goes before the count says the worker ended.
      work = nullptr;
      std::lock_guard lock(self->mutex);
      --self->running;
      self->changed.notify_all();
    }).detach();
  }

  bool WaitUntilIdle(std::chrono::steady_clock::duration limit) {
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, limit, [this] { return running == 0; });
  }
};

WorkerFtpClient::WorkerFtpClient(Factory factory, Waiting waiting)
    : factory_(std::move(factory)), waiting_(std::move(waiting)), workers_(std::make_shared<Workers>()) {}

WorkerFtpClient::~WorkerFtpClient() {
  Release();
  if (workers_->WaitUntilIdle(kQuitGrace)) return;
  std::vector<std::shared_ptr<Session>> leaving;
  {
    std::lock_guard lock(workers_->mutex);
    for (const auto& weak : workers_->leaving)
      if (auto session = weak.lock()) leaving.push_back(std::move(session));
  }
  for (const auto& session : leaving) session->Abandon();
  leaving.clear();
  workers_->WaitUntilIdle(kShutdownGrace);
}

int WorkerFtpClient::RunningWorkers() const {
  std::lock_guard lock(workers_->mutex);
  return workers_->running;
}

void WorkerFtpClient::Run(const std::string& what, const std::function<void(CurlFtpClient&, Step&)>& job,
                          Step& stepRef) {
  // The worker fills a step of its own, which lives as long as the worker needs it.
  auto shared = std::make_shared<Step>();
  if (!session_) {
    // Not connected: a fresh client answers as a disconnected one does.
    session_ = std::make_shared<Session>();
    session_->client = factory_();
  }
  auto session = session_;
  session->bytesSent = 0;
  session->bytesTotal = 0;
  workers_->Spawn(workers_, [session, shared, job] {
    try {
      job(*session->client, *shared);
    } catch (...) {
      shared->failure = std::current_exception();
    }
    if (session->abandoned) session->End();
    std::lock_guard lock(shared->mutex);
    shared->done = true;
    shared->ended.notify_all();
  });

  std::unique_lock lock(shared->mutex);
  while (!shared->done) {
    lock.unlock();
    if (waiting_ && waiting_(FtpProgress{session->bytesSent, session->bytesTotal})) {
      session->Abandon();
      if (session_ == session) session_.reset();
      {
        std::lock_guard workersLock(workers_->mutex);
        workers_->leaving.push_back(session);
      }
      throw FtpCancelled(what + " was cancelled; the connection was closed");
    }
    lock.lock();
    shared->ended.wait_for(lock, kWaitSlice, [&] { return shared->done; });
  }
  lock.unlock();
  if (shared->failure) std::rethrow_exception(shared->failure);
  stepRef.connected = shared->connected;
  stepRef.size = shared->size;
}

void WorkerFtpClient::Release() {
  if (!session_) return;
  auto session = std::move(session_);
  {
    std::lock_guard lock(workers_->mutex);
    workers_->leaving.push_back(session);
  }
  workers_->Spawn(workers_, [session] { session->End(); });
}

void WorkerFtpClient::Connect(const std::string& host, const std::string& userName, const std::string& password) {
  // A connection still open, perhaps from a failed run, says QUIT in the background.
  Release();
  host_ = host;
  session_ = std::make_shared<Session>();
  session_->client = factory_();
  auto* session = session_.get();
  session_->client->SetWaitHook([session](const FtpProgress& progress) {
    session->bytesSent = progress.bytesSent;
    session->bytesTotal = progress.bytesTotal;
    return false;
  });
  Step step;
  Run("Connect to " + host,
      [host, userName, password](CurlFtpClient& client, Step&) { client.Connect(host, userName, password); }, step);
}

bool WorkerFtpClient::IsConnected() {
  if (!session_) return false;
  Step step;
  Run("Connection check on " + host_, [](CurlFtpClient& client, Step& out) { out.connected = client.IsConnected(); },
      step);
  return step.connected;
}

void WorkerFtpClient::ChangeDirectory(const std::string& remoteFolder) {
  Step step;
  Run("Change directory to " + remoteFolder + " on " + host_,
      [remoteFolder](CurlFtpClient& client, Step&) { client.ChangeDirectory(remoteFolder); }, step);
}

void WorkerFtpClient::Store(const std::filesystem::path& localFile, const std::string& remoteName) {
  Step step;
  Run("Store " + remoteName + " on " + host_,
      [localFile, remoteName](CurlFtpClient& client, Step&) { client.Store(localFile, remoteName); }, step);
}

std::uint64_t WorkerFtpClient::Size(const std::string& remoteName) {
  Step step;
  Run("Size of " + remoteName + " on " + host_,
      [remoteName](CurlFtpClient& client, Step& out) { out.size = client.Size(remoteName); }, step);
  return step.size;
}

void WorkerFtpClient::Disconnect() { Release(); }

}  // namespace wexa::adapters
