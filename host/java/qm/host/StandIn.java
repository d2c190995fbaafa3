// The stand-in Java side's script and call record: what the store, the ad network and the cloud
// answer, and every call the game made, for tests and the desktop host.
package qm.host;

import java.lang.reflect.Method;
import java.lang.reflect.Modifier;
import java.util.ArrayList;
import java.util.HashMap;
import java.util.List;
import java.util.Map;

public final class StandIn {
    private static final Map<String, String> settings = new HashMap<>();
    private static final List<String> calls = new ArrayList<>();
    private static int pendingCallbacks = 0;
    private static boolean echo = false;
    private static volatile boolean quitRequested = false;
    // The frame clock: when on, the delays of later() count in the host's frames, not in wall time,
    // so a fixed-step run meets every callback at the same frame.
    private static boolean frameClock = false;
    private static long frameMicros = 0;                           // the host's time on that clock
    private static boolean frameRunning = false;                   // the host is drawing a frame
    private static final List<Long> dueMicros = new ArrayList<>(); // callbacks not yet run, by due time

    private StandIn() {}

    static {
        defaults();
    }

    private static void defaults() {
        settings.clear();
        settings.put("storeNum", "1");
        settings.put("version", "1.0.0");
        settings.put("language", "en");
        settings.put("country", "US");
        settings.put("purchase", "success");   // or "fail"
        settings.put("purchaseDelayMs", "300");
        settings.put("pendingPurchases", "");  // comma-separated product ids
        settings.put("adDelayMs", "500");
        settings.put("video", "reward");       // or "cancel"
        settings.put("videoDelayMs", "500");
        settings.put("cloudDelayMs", "200");
        settings.put("customerGold", "0");
        settings.put("downloadSteps", "0.5,next"); // progress values, then "next" for the next scene
        settings.put("downloadDelayMs", "500");
        settings.put("dataDir", System.getProperty("java.io.tmpdir"));
        settings.put("receipt", "{\"orderId\":\"TEST.0000\",\n\"purchaseState\":0}");
        settings.put("signature", "c3RhbmQtaW4gc2lnbmF0dXJl");
        settings.put("stormExports", "");        // the exports a storm calls (comma-separated; all)
        settings.put("stormPauseMicros", "5000"); // each storm thread's pause between two calls
    }

    /** Back to the defaults, with an empty record. Waits for callbacks still under way first. */
    public static void reset() {
        synchronized (StandIn.class) {
            frameClock = false; // callbacks held for a frame run now
            StandIn.class.notifyAll();
        }
        awaitIdle(5000);
        synchronized (StandIn.class) {
            defaults();
            calls.clear();
            quitRequested = false;
        }
    }

    /**
     * Loads the game library as the activity does. Called from here, not straight from native code,
     * so the library belongs to the class loader of the stand-in classes and binds their natives.
     */
    public static void loadLibrary(String path) {
        System.load(path);
    }

    public static synchronized void set(String key, String value) {
        settings.put(key, value);
    }

    public static synchronized String get(String key) {
        String value = settings.get(key);
        return value == null ? "" : value;
    }

    public static int getInt(String key) {
        try {
            return Integer.parseInt(get(key).trim());
        } catch (NumberFormatException e) {
            return 0;
        }
    }

    /** Prints every recorded call to standard output as well (the desktop host turns this on). */
    public static synchronized void setEcho(boolean on) {
        echo = on;
    }

    public static void record(String call) {
        boolean print;
        synchronized (StandIn.class) {
            calls.add(call);
            print = echo;
        }
        if (print) {
            System.out.println("[java] " + call);
            System.out.flush();
        }
    }

    public static synchronized String[] calls() {
        return calls.toArray(new String[0]);
    }

    public static synchronized void clearCalls() {
        calls.clear();
    }

    public static void requestQuit() {
        quitRequested = true;
    }

    public static boolean quitRequested() {
        return quitRequested;
    }

    /** Delays count in the frames the host reports with advanceFrameClock (on) or in wall time (off). */
    public static synchronized void useFrameClock(boolean on) {
        frameClock = on;
        frameMicros = 0;
        frameRunning = false;
    }

    /** The host's frame is over: the frame clock moves on, and callbacks it reaches may run. */
    public static synchronized void advanceFrameClock(long micros) {
        frameMicros += Math.max(0, micros);
        frameRunning = false;
        StandIn.class.notifyAll();
    }

    /**
     * Waits until every callback the frame clock has reached has run, before the host draws its next
     * frame; false on time-out. Callbacks asked for during that frame wait for the clock to move on,
     * so none runs while the frame is drawn.
     */
    public static boolean settleFrameClock(long timeoutMs) {
        long end = System.currentTimeMillis() + timeoutMs;
        synchronized (StandIn.class) {
            while (true) {
                boolean waiting = false;
                for (long due : dueMicros) waiting |= due <= frameMicros;
                if (!waiting) {
                    frameRunning = true;
                    return true;
                }
                long left = end - System.currentTimeMillis();
                if (left <= 0) return false;
                try {
                    StandIn.class.wait(left);
                } catch (InterruptedException e) {
                    return false;
                }
            }
        }
    }

    /** Runs a callback on a Java thread of its own after the delay, as a store or ad SDK would. */
    public static void later(String what, int delayMs, Runnable callback) {
        final Long due;
        synchronized (StandIn.class) {
            pendingCallbacks++;
            long at = frameMicros + Math.max(0, delayMs) * 1000L;
            // Asked for while a frame is drawn, a callback without delay waits for the frame's end: at
            // once, it would meet the game thread at a point of the frame that wall time decides.
            if (frameRunning && at == frameMicros) at += 1;
            due = frameClock ? Long.valueOf(at) : null;
            if (due != null) dueMicros.add(due);
        }
        Thread thread = new Thread(() -> {
            try {
                if (due != null) {
                    synchronized (StandIn.class) {
                        while (frameClock && frameMicros < due) StandIn.class.wait();
                    }
                } else if (delayMs > 0) {
                    Thread.sleep(delayMs);
                }
                callback.run();
            } catch (UnsatisfiedLinkError e) {
                // The library has no export of that name: recorded so tests see it, never fatal.
                record("unbound export: " + what);
            } catch (Throwable e) {
                record("callback failed: " + what + ": " + e);
            } finally {
                synchronized (StandIn.class) {
                    if (due != null) dueMicros.remove(due);
                    pendingCallbacks--;
                    StandIn.class.notifyAll();
                }
            }
        }, "standin-" + what);
        thread.setDaemon(true);
        thread.start();
    }

    /** Waits until every callback started by later() has finished; false on time-out. */
    public static boolean awaitIdle(long timeoutMs) {
        long end = System.currentTimeMillis() + timeoutMs;
        synchronized (StandIn.class) {
            while (pendingCallbacks > 0) {
                long left = end - System.currentTimeMillis();
                if (left <= 0) return false;
                try {
                    StandIn.class.wait(left);
                } catch (InterruptedException e) {
                    return false;
                }
            }
        }
        return true;
    }

    /**
     * Calls the static method `name` of `className` (dotted) from a new Java thread after the delay.
     * Each argument is text, converted to the parameter's type: int, float, boolean, String, or byte[]
     * written as hexadecimal. Returns false when no method of that name exists.
     */
    public static boolean invokeLater(String className, String name, int delayMs, String[] args) {
        Method target = null;
        try {
            for (Method m : Class.forName(className).getDeclaredMethods()) {
                if (m.getName().equals(name) && Modifier.isStatic(m.getModifiers())
                        && m.getParameterCount() == args.length) {
                    target = m;
                }
            }
        } catch (ClassNotFoundException e) {
            return false;
        }
        if (target == null) return false;
        final Method method = target;
        final Object[] values = new Object[args.length];
        Class<?>[] types = method.getParameterTypes();
        try {
            for (int i = 0; i < args.length; i++) values[i] = convert(types[i], args[i]);
        } catch (IllegalArgumentException e) {
            return false;
        }
        later(className + "." + name, delayMs, () -> {
            try {
                method.setAccessible(true);
                method.invoke(null, values);
            } catch (java.lang.reflect.InvocationTargetException e) {
                Throwable cause = e.getCause();
                if (cause instanceof UnsatisfiedLinkError) throw (UnsatisfiedLinkError) cause;
                throw new RuntimeException(cause);
            } catch (IllegalAccessException e) {
                throw new RuntimeException(e);
            }
        });
        return true;
    }

    private static Object convert(Class<?> type, String text) {
        if (type == int.class) return Integer.parseInt(text);
        if (type == float.class) return Float.parseFloat(text);
        if (type == boolean.class) return Boolean.parseBoolean(text);
        if (type == String.class) return text;
        if (type == byte[].class) return fromHex(text);
        throw new IllegalArgumentException("unsupported parameter type " + type);
    }

    private static byte[] fromHex(String hex) {
        if (hex.length() % 2 != 0) throw new IllegalArgumentException("odd hex length");
        byte[] bytes = new byte[hex.length() / 2];
        for (int i = 0; i < bytes.length; i++) {
            bytes[i] = (byte) Integer.parseInt(hex.substring(2 * i, 2 * i + 2), 16);
        }
        return bytes;
    }

    /**
     * The native methods a class declares, each as "name|JNI signature", so the native side can bind
     * them to functions found by their JNI names.
     */
    public static String[] nativeMethods(String className) throws ClassNotFoundException {
        List<String> out = new ArrayList<>();
        for (Method m : Class.forName(className).getDeclaredMethods()) {
            if (!Modifier.isNative(m.getModifiers())) continue;
            StringBuilder sig = new StringBuilder("(");
            for (Class<?> p : m.getParameterTypes()) sig.append(descriptor(p));
            sig.append(')').append(descriptor(m.getReturnType()));
            out.add(m.getName() + "|" + sig);
        }
        return out.toArray(new String[0]);
    }

    private static String descriptor(Class<?> c) {
        if (c.isArray()) return "[" + descriptor(c.getComponentType());
        if (c == void.class) return "V";
        if (c == int.class) return "I";
        if (c == float.class) return "F";
        if (c == boolean.class) return "Z";
        if (c == long.class) return "J";
        if (c == double.class) return "D";
        if (c == byte.class) return "B";
        if (c == short.class) return "S";
        if (c == char.class) return "C";
        return "L" + c.getName().replace('.', '/') + ";";
    }

    /** Byte array as lower-case hexadecimal, for the record. */
    public static String hex(byte[] bytes) {
        StringBuilder sb = new StringBuilder();
        for (byte b : bytes) sb.append(String.format("%02x", b & 0xff));
        return sb.toString();
    }
}
