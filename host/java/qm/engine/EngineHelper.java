// Stand-in for the engine's Java helper: the device language and country, as the test script sets them.
package qm.engine;

import qm.host.StandIn;

public final class EngineHelper {
    private EngineHelper() {}

    /** Tells the library where its assets are and which folder it may write (set before the first frame). */
    public static native void nativeSetPaths(String assetsFolder, String writableFolder);

    /**
     * Lists the font faces tried for characters a label's font lacks: one per line, a font file
     * (a pack name or a full path) with an optional "#face" index for collections.
     */
    public static native void nativeSetFallbackFonts(String faces);

    public static String getCurrentLanguage() {
        StandIn.record("getCurrentLanguage()");
        return StandIn.get("language");
    }

    public static String getCurrentCountry() {
        StandIn.record("getCurrentCountry()");
        return StandIn.get("country");
    }
}
