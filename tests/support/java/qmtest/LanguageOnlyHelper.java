// A Java helper that reports the device language but has no "getCurrentCountry" (an older engine helper).
package qmtest;

public final class LanguageOnlyHelper {
    private LanguageOnlyHelper() {}

    public static String getCurrentLanguage() {
        return "zh";
    }
}
