// Java side of the JNI helper's tests: methods to look up and call, and natives for binding tests.
package qmtest;

public final class Probe {
    private Probe() {}

    public int base = 40;

    public static native void ping(int value);
    public static native String echo(String text);
    /** Has no native function in any test: binding reports it. */
    public static native void noSuchExport();

    public static Probe make() {
        return new Probe();
    }

    public int add(int delta) {
        return base + delta;
    }

    public static String identity(String text) {
        return text;
    }

    public static int codePoints(String text) {
        return text.codePointCount(0, text.length());
    }

    public static String nullText() {
        return null;
    }

    public static void fail() {
        throw new IllegalStateException("probe failure");
    }

    public static String callEcho(String text) {
        return echo(text);
    }

    public static int threadCount() {
        return Thread.getAllStackTraces().size();
    }
}
