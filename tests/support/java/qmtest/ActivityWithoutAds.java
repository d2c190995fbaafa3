// An activity for the tests that has every lookup the game makes but no interstitial method.
package qmtest;

public final class ActivityWithoutAds {
    private static final ActivityWithoutAds INSTANCE = new ActivityWithoutAds();

    private ActivityWithoutAds() {}

    public static ActivityWithoutAds getActivity() {
        return INSTANCE;
    }
}
