// Purchase requests and the results Java reports.
#include "java/IapManager.h"

#include <algorithm>

#include "java/JniBridge.h"
#include "engine/base/Log.h"

IapManager* IapManager::getInstance() {
    // Made once and never released: the process keeps it to the end.
    static IapManager* instance = new IapManager();
    return instance;
}

std::string IapManager::getCbKey() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_strCbKey;
}

void IapManager::setCbKey(std::string value) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_strCbKey = std::move(value);
}

std::string IapManager::getRecipeData() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_strRecipeData;
}

void IapManager::setRecipeData(std::string value) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_strRecipeData = std::move(value);
}

std::string IapManager::getSignId() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_strSignId;
}

void IapManager::setSignId(std::string value) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_strSignId = std::move(value);
}

std::string IapManager::getRespCode() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_restored.empty() ? std::string() : m_restored.front();
}

void IapManager::setRespCode(std::string value) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!value.empty()) {
        m_restored.push_back(std::move(value));
    } else if (!m_restored.empty()) {
        m_restored.pop_front();
    }
}

std::string IapManager::takeRespCode() {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_restored.empty()) return std::string();
    std::string id = std::move(m_restored.front());
    m_restored.pop_front();
    return id;
}

std::size_t IapManager::getRespCodeCount() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_restored.size();
}

void IapManager::buyCandy(int code) {
    m_nCashIdx = code;
    // Marked before the request: the store may answer on its own thread before the call returns.
    m_bPending.store(true, std::memory_order_release);
    if (!JniBridge::callVoid("JNISendCashBuy", "(I)V", {code + 1})) {
        m_bPending.store(false, std::memory_order_release);
        engine::log("IapManager: the purchase of product %d could not be asked for; nothing is pending", code);
    }
}

void IapManager::paymentSuccess() {
    engine::log("===== Payment Success =====");
    setSuccess(true);
}

void IapManager::paymentFail() {
    engine::log("===== Payment Fail =====");
    setFail(true);
}

void IapManager::clearPurchaseCallback() {
    m_pTarget = nullptr;
    m_pfnCallback = nullptr;
}

void IapManager::onPurchaseResult(const std::string& receipt, const std::string& signature,
                                  const std::string& productId, bool editionClass) {
    engine::log("PaymentFragment_CashResultCallFuntion");
    std::string flatReceipt = receipt;
    flatReceipt.erase(std::remove(flatReceipt.begin(), flatReceipt.end(), '\n'), flatReceipt.end());
    {
        // Texts first, all under one lock, then the flag: a poller that sees the flag sees them.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_strRecipeData = std::move(flatReceipt);
        m_strSignId = signature;
        // While restoring, every reported id is kept until the world map credits it. A plain
        // purchase leaves the queue alone with both classes: emptying it would drop a restored
        // purchase that is paid for but not yet credited.
        if (m_bIsPurchaseSync.load() && !productId.empty()) m_restored.push_back(productId);
    }
    engine::log("===== Payment Success =====");
    setSuccess(true);
    engine::log(editionClass ? "CashResultCallFuntion 81 getSuccess:%d" : "CashResultCallFuntion 53 getSuccess:%d",
                getSuccess() ? 1 : 0);
}

void IapManager::onPurchaseFail() {
    engine::log("ReturnInapFail");
    paymentFail();
}
