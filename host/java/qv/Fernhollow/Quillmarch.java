// Stand-in for the game's activity: every method the library calls by name, answering as a store, an
// ad network and a cloud service would on a test device, and the exports it reports back through.
package qv.Fernhollow;

import java.io.File;
import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.StandardCopyOption;
import qm.host.StandIn;

public class Quillmarch {
    private static final Quillmarch activity = new Quillmarch();

    /** Name of the cloud-save file in the data folder. */
    public static final String CLOUD_FILE = "cloud_save.bin";

    // Product ids by product code (shop tab x 10 + cell): the leftmost cell of a tab is product 4.
    private static final String[] BROCCOLI = {"broccoli499", "broccoli999", "broccoli4999", "broccoli9999", "broccoli99"};
    private static final String[] DNA = {"dna499", "dna999", "dna4999", "dna9999", "dna099"};

    public static Object getActivity() {
        return activity;
    }

    /** The store product id of a product code, or "" for a code no shop cell has. */
    public static String productId(int code) {
        if (code >= 0 && code < 5) return BROCCOLI[code];
        if (code >= 10 && code < 15) return DNA[code - 10];
        return "";
    }

    // ---- exports of the library on this class ----
    public static native void BackBtn();
    public static native void GoLoading();
    public static native void AdsEnd();
    public static native void setRewardedVideoAdReward();
    public static native void CashResultCallFuntion(String receipt, String signature, String productId);
    public static native void ReturnInapFail();
    public static native void nativeUpdateDownloadState(float progress);
    public static native void nativeSetGoNextScene();
    public static native void Agreed();

    // ---- requests from the library ----
    public void JNIPushBackBtn() {
        StandIn.record("JNIPushBackBtn()");
        StandIn.requestQuit();
    }

    public int requestGetStoreNum() {
        StandIn.record("requestGetStoreNum()");
        return StandIn.getInt("storeNum");
    }

    public String requestGetVersion() {
        StandIn.record("requestGetVersion()");
        return StandIn.get("version");
    }

    public void requestPurchasesAsyncFunc() {
        StandIn.record("requestPurchasesAsyncFunc()");
        String receipt = StandIn.get("receipt");
        String signature = StandIn.get("signature");
        String[] ids = StandIn.get("pendingPurchases").split(",");
        // One thread reports them all, so they arrive in the order the store lists them.
        StandIn.later("CashResultCallFuntion", StandIn.getInt("purchaseDelayMs"), () -> {
            for (String id : ids) {
                if (!id.trim().isEmpty()) CashResultCallFuntion(receipt, signature, id.trim());
            }
        });
    }

    public void JNISendCashBuy(int codePlusOne) {
        StandIn.record("JNISendCashBuy(" + codePlusOne + ")");
        int delay = StandIn.getInt("purchaseDelayMs");
        String productId = productId(codePlusOne - 1);
        final String answerName;
        final Runnable answer;
        if (StandIn.get("purchase").equals("success") && !productId.isEmpty()) {
            String receipt = StandIn.get("receipt");
            String signature = StandIn.get("signature");
            answerName = "CashResultCallFuntion";
            answer = () -> CashResultCallFuntion(receipt, signature, productId);
        } else {
            answerName = "ReturnInapFail";
            answer = Quillmarch::ReturnInapFail;
        }
        // As the device's activity does: the store's sheet puts the loading overlay up at once, from
        // a Java thread, and the store answers after its delay.
        StandIn.later("GoLoading", 0, () -> {
            try {
                GoLoading();
            } catch (UnsatisfiedLinkError e) {
                StandIn.record("unbound export: GoLoading");
            }
            StandIn.later(answerName, delay, answer);
        });
    }

    public void JniStartAds() {
        StandIn.record("JniStartAds()");
        StandIn.later("AdsEnd", StandIn.getInt("adDelayMs"), Quillmarch::AdsEnd);
    }

    public void JniStartAdView() {
        StandIn.record("JniStartAdView()");
    }

    public void JniEndAdView() {
        StandIn.record("JniEndAdView()");
    }

    public void RequestRewardedVideoAdShowFunc() {
        StandIn.record("RequestRewardedVideoAdShowFunc()");
        int delay = StandIn.getInt("videoDelayMs");
        if (StandIn.get("video").equals("cancel")) {
            StandIn.later("setRewardedCanceled", delay, qv.Quillmarch.Quillmarch::setRewardedCanceled);
        } else {
            StandIn.later("setRewardedVideoAdReward", delay, Quillmarch::setRewardedVideoAdReward);
        }
    }

    public void JNIAchievement(int code) {
        StandIn.record("JNIAchievement(" + code + ")");
    }

    public void JNIViewAchievement() {
        StandIn.record("JNIViewAchievement()");
    }

    public void JNIRanking(int score) {
        StandIn.record("JNIRanking(" + score + ")");
    }

    public void JNIViewRanking() {
        StandIn.record("JNIViewRanking()");
    }

    public static void JniOpenURL(String address) {
        StandIn.record("JniOpenURL(" + address + ")");
    }

    public void JniCallShop(int marketState) {
        StandIn.record("JniCallShop(" + marketState + ")");
    }

    public void JniCallHome() {
        StandIn.record("JniCallHome()");
    }

    /**
     * Answers as a download would: the steps of "downloadSteps" one after another, each after
     * "downloadDelayMs": a number is reported as the progress, "next" says the download is done.
     */
    public void JNIRequestXmlDownload() {
        StandIn.record("JNIRequestXmlDownload()");
        downloadStep(StandIn.get("downloadSteps").split(","), 0);
    }

    private static void downloadStep(String[] steps, int index) {
        if (index >= steps.length) return;
        String step = steps[index].trim();
        boolean next = step.equals("next");
        StandIn.later(next ? "nativeSetGoNextScene" : "nativeUpdateDownloadState", StandIn.getInt("downloadDelayMs"), () -> {
            if (next) {
                nativeSetGoNextScene();
            } else if (!step.isEmpty()) {
                float progress;
                try {
                    progress = Float.parseFloat(step);
                } catch (NumberFormatException e) {
                    StandIn.record("downloadSteps: \"" + step + "\" is not a progress");
                    progress = Float.NaN;
                }
                if (!Float.isNaN(progress) || step.equals("NaN")) nativeUpdateDownloadState(progress);
            }
            downloadStep(steps, index + 1);
        });
    }

    /** Keeps the blob in a file under the data folder, then reports success like a cloud would. */
    public void JNIGoogleSave(byte[] blob) {
        StandIn.record("JNIGoogleSave(" + (blob == null ? 0 : blob.length) + " bytes)");
        int result = 0;
        if (blob != null) {
            Path target = new File(StandIn.get("dataDir"), CLOUD_FILE).toPath();
            Path temp = new File(StandIn.get("dataDir"), CLOUD_FILE + ".tmp").toPath();
            try {
                // Written beside the old copy and renamed, so a failed save never loses the last one.
                Files.write(temp, blob);
                Files.move(temp, target, StandardCopyOption.REPLACE_EXISTING, StandardCopyOption.ATOMIC_MOVE);
                result = 1;
            } catch (IOException e) {
                StandIn.record("cloud save failed: " + e.getMessage());
            }
        }
        final int reported = result;
        StandIn.later("SuccessSaveGameData", StandIn.getInt("cloudDelayMs"),
                () -> com.qv.Fernhollow.Quillmarch.SuccessSaveGameData(reported));
    }

    /** Answers with the blob kept by the last save, or a failure when there is none. */
    public void JNIGoogleLoad() {
        StandIn.record("JNIGoogleLoad()");
        Path source = new File(StandIn.get("dataDir"), CLOUD_FILE).toPath();
        byte[] blob;
        try {
            blob = Files.readAllBytes(source);
        } catch (IOException e) {
            blob = null;
        }
        final byte[] data = blob == null ? new byte[0] : blob;
        final int result = blob == null ? 2 : 1;
        StandIn.later("SuccessLoadGameData", StandIn.getInt("cloudDelayMs"),
                () -> com.qv.Fernhollow.Quillmarch.SuccessLoadGameData(result, data));
    }

    /**
     * A restore as the cloud service starts it on its own: the loading overlay, the user id with
     * connect type 2, then the kept blob (or result 2 when there is none) after the cloud delay.
     */
    public static void startCloudRestore(String id) {
        StandIn.record("startCloudRestore(" + id + ")");
        GoLoading();
        com.qv.Fernhollow.Quillmarch.SetUserID(id, 2);
        Path source = new File(StandIn.get("dataDir"), CLOUD_FILE).toPath();
        byte[] blob;
        try {
            blob = Files.readAllBytes(source);
        } catch (IOException e) {
            blob = null;
        }
        final byte[] data = blob == null ? new byte[0] : blob;
        final int result = blob == null ? 2 : 1;
        StandIn.later("SuccessLoadGameData", StandIn.getInt("cloudDelayMs"),
                () -> com.qv.Fernhollow.Quillmarch.SuccessLoadGameData(result, data));
    }

    public int JniCustomer(String request) {
        StandIn.record("JniCustomer(" + request + ")");
        return StandIn.getInt("customerGold");
    }

    public String JniSDCardPath() {
        StandIn.record("JniSDCardPath()");
        return StandIn.get("dataDir");
    }

    public void JNIPushService(int code) {
        StandIn.record("JNIPushService(" + code + ")");
    }

    public void JNIParse_SaveUserData(int a, int b, String text) {
        StandIn.record("JNIParse_SaveUserData(" + a + "," + b + "," + text + ")");
    }

    public void JNIParse_SaveGameData(int a, int b, int c, int d, int e) {
        StandIn.record("JNIParse_SaveGameData(" + a + "," + b + "," + c + "," + d + "," + e + ")");
    }

    public void JNIParse_SaveOptionData(int a, int b, int c, int d, int e) {
        StandIn.record("JNIParse_SaveOptionData(" + a + "," + b + "," + c + "," + d + "," + e + ")");
    }

    public void JNIParse_SaveExploData(int a, int b, int c, int d, int e) {
        StandIn.record("JNIParse_SaveExploData(" + a + "," + b + "," + c + "," + d + "," + e + ")");
    }

    public void JNIParse_SaveStageData(int a, int b, int c, int d, int e) {
        StandIn.record("JNIParse_SaveStageData(" + a + "," + b + "," + c + "," + d + "," + e + ")");
    }

    public void JNIParse_SaveTributeData(int a, int b, int c, int d, int e) {
        StandIn.record("JNIParse_SaveTributeData(" + a + "," + b + "," + c + "," + d + "," + e + ")");
    }

    public void JNIParse_LoadUserData() {
        StandIn.record("JNIParse_LoadUserData()");
    }

    public void JNIParse_LoadGameData() {
        StandIn.record("JNIParse_LoadGameData()");
    }

    public void JNIParse_LoadOptionData() {
        StandIn.record("JNIParse_LoadOptionData()");
    }

    public void JNIParse_LoadExploData() {
        StandIn.record("JNIParse_LoadExploData()");
    }

    public void JNIParse_LoadStageData() {
        StandIn.record("JNIParse_LoadStageData()");
    }

    public void JNIParse_LoadTributeData() {
        StandIn.record("JNIParse_LoadTributeData()");
    }

    public static void displayWebView(int x, int y, int width, int height) {
        StandIn.record("displayWebView(" + x + "," + y + "," + width + "," + height + ")");
    }

    public static void updateURL(String address) {
        StandIn.record("updateURL(" + address + ")");
    }

    public static void removeWebView() {
        StandIn.record("removeWebView()");
    }
}
