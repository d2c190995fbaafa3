// The engine's Java renderer entries: the device's GL thread calls these exports of the library.
package qm.engine;

public final class EngineRenderer {
    private EngineRenderer() {}

    /** The drawing surface exists (first time: start the game; later: the context was re-created). */
    public static native void nativeInit(int width, int height);
    /** One frame. */
    public static native void nativeRender();
    public static native void nativeTouchesBegin(int id, float x, float y);
    public static native void nativeTouchesEnd(int id, float x, float y);
    public static native void nativeTouchesMove(int[] ids, float[] xs, float[] ys);
    public static native void nativeTouchesCancel(int[] ids, float[] xs, float[] ys);
    /** The application goes to the background, and comes back. */
    public static native void nativeOnPause();
    public static native void nativeOnResume();
    /** Desktop host only: every frame advances this many seconds (0: the wall clock decides). */
    public static native void nativeSetFixedFrameTime(float seconds);
    /** Desktop host only: every random draw of the game comes from this seed. */
    public static native void nativeSetRandomSeed(long seed);
    /** Desktop host only: the clock starts at this time (seconds since 1970, read as local time) and advances with the frames. */
    public static native void nativeSetClock(long seconds);
    /** Desktop host only: opens a screen no scene state leads to (false: no screen of that name). */
    public static native boolean nativeOpenScreen(String name);
    /** Desktop host only: the names nativeOpenScreen takes, separated by spaces. */
    public static native String nativeScreenNames();
    /** Desktop host only: the running map screen's option pop-up saves to the cloud. */
    public static native void nativeCloudSave();
    /** Desktop host only: what the screen shows, as the campaign bot reads it (lines of text). */
    public static native String nativeBotView();
    /** Desktop host only: the live textures by owner (a line of totals; with details, one line a texture too). */
    public static native String nativeMemoryCensus(boolean details);
    /** Desktop host only: whether the next frames are drawn (they are stepped either way). */
    public static native void nativeSetDrawing(boolean drawing);
}
