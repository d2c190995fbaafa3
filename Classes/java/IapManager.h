// The purchase bridge: starts store purchases and keeps what Java reports back (receipt, signature,
// the product ids of restored purchases, success and failure flags) for the running scene to poll.
// Nothing is verified or credited here.
//
// Java reports on its own threads and the game polls on its thread: the flags are atomics, the texts
// and the restored ids sit behind a lock and are stored before the flag that announces them is
// raised, so a scene that sees the flag also sees the complete texts. Restored product ids are
// queued, never overwritten, so a paid purchase is not lost when several arrive back to back.
#pragma once

#include <atomic>
#include <deque>
#include <mutex>
#include <string>

#include "engine/base/Ref.h"
#include "engine/base/Selector.h"

class IapManager : public engine::Ref {
public:
    static IapManager* getInstance();

    virtual int getCashIdx() const { return m_nCashIdx; }
    virtual void setCashIdx(int value) { m_nCashIdx = value; }
    virtual std::string getCbKey() const;
    virtual void setCbKey(std::string value);
    virtual std::string getRecipeData() const;
    virtual void setRecipeData(std::string value);
    virtual std::string getSignId() const;
    virtual void setSignId(std::string value);
    // The oldest restored product id not yet credited, "" when none is waiting.
    virtual std::string getRespCode() const;
    // A non-empty id joins the queue of restored ids; an empty one removes the oldest (the world
    // map empties the code after crediting it).
    virtual void setRespCode(std::string value);
    virtual bool getSuccess() const { return m_bSuccess.load(std::memory_order_acquire); }
    virtual void setSuccess(bool value) { m_bSuccess.store(value, std::memory_order_release); }
    virtual bool getFail() const { return m_bFail.load(std::memory_order_acquire); }
    virtual void setFail(bool value) { m_bFail.store(value, std::memory_order_release); }
    virtual bool getIsPurchaseSync() const { return m_bIsPurchaseSync.load(); }
    virtual void setIsPurchaseSync(bool value) { m_bIsPurchaseSync.store(value); }

    // Starts a purchase: remembers the code, marks it pending and asks Java's "JNISendCashBuy" for
    // code + 1. When the request cannot be made nothing is left pending.
    void buyCandy(int code);
    // The purchase started by buyCandy has had no answer handled yet: the shop credits the product of
    // getCashIdx only while this is up, and lowers it when it credits or shows the failure.
    bool hasPendingPurchase() const { return m_bPending.load(std::memory_order_acquire); }
    void clearPendingPurchase() { m_bPending.store(false, std::memory_order_release); }
    void paymentSuccess();
    void paymentFail();
    // Takes the oldest restored product id off the queue ("" when none).
    std::string takeRespCode();
    // Restored ids waiting to be credited.
    std::size_t getRespCodeCount() const;
    // Forgets the purchase callback (every scene change does).
    void clearPurchaseCallback();

    // What the two result exports do, on Java's thread. `editionClass` tells the edition
    // class (true) from the main class.
    void onPurchaseResult(const std::string& receipt, const std::string& signature, const std::string& productId,
                          bool editionClass);
    void onPurchaseFail();

    engine::Ref* m_pTarget = nullptr;               // the shop's failure handler target; null means none
    engine::ObjectSelector m_pfnCallback = nullptr; // member of m_pTarget; nothing calls it

protected:
    IapManager() = default;
    ~IapManager() override = default;

    int m_nCashIdx = 0;                      // product code of the last purchase started
    mutable std::mutex m_mutex;              // guards the texts and the restored ids
    std::string m_strCbKey;                  // nothing sets or reads it
    std::string m_strRecipeData;             // receipt of the last purchase, newlines removed
    std::string m_strSignId;                 // its signature
    std::deque<std::string> m_restored;      // product ids of restored purchases, oldest first
    std::atomic<bool> m_bSuccess{false};     // a purchase was reported
    std::atomic<bool> m_bFail{false};        // a purchase failed
    std::atomic<bool> m_bIsPurchaseSync{false}; // pending purchases are being restored
    std::atomic<bool> m_bPending{false};     // the purchase of m_nCashIdx awaits its handling
};
