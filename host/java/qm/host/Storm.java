// A storm of Java callbacks: several Java threads call every export of the library that the Java side
// calls on its own threads (store results, back key, ad ends, rewards, cloud rows and results,
// download progress, touches) at random, with seeded arguments that include the odd ones a device
// may send (nulls, empty and broken texts, NaN, huge and negative numbers, arrays of any length).
package qm.host;

import java.util.ArrayList;
import java.util.Arrays;
import java.util.HashSet;
import java.util.List;
import java.util.Random;
import java.util.Set;
import java.util.concurrent.atomic.AtomicLongArray;

public final class Storm {
    private Storm() {}

    /** One export and how to call it with arguments drawn from a thread's random source. */
    private interface Call {
        void run(Random random);
    }

    private static final class Export {
        final String name;
        final Call call;

        Export(String name, Call call) {
            this.name = name;
            this.call = call;
        }
    }

    private static final Export[] EXPORTS = {
        new Export("BackBtn", r -> qv.Fernhollow.Quillmarch.BackBtn()),
        new Export("Ex.BackBtn", r -> qv.QuillmarchEx.Quillmarch.BackBtn()),
        new Export("GoLoading", r -> qv.Fernhollow.Quillmarch.GoLoading()),
        new Export("AdsEnd", r -> qv.Fernhollow.Quillmarch.AdsEnd()),
        new Export("Ex.AdsEnd", r -> qv.QuillmarchEx.Quillmarch.AdsEnd()),
        new Export("setRewardedVideoAdReward", r -> qv.Fernhollow.Quillmarch.setRewardedVideoAdReward()),
        new Export("setRewardedCanceled", r -> qv.Quillmarch.Quillmarch.setRewardedCanceled()),
        new Export("CashResultCallFuntion",
                   r -> qv.Fernhollow.Quillmarch.CashResultCallFuntion(text(r), text(r), productId(r))),
        new Export("Ex.CashResultCallFuntion",
                   r -> qv.QuillmarchEx.Quillmarch.CashResultCallFuntion(text(r), text(r), productId(r))),
        new Export("ReturnInapFail", r -> qv.Fernhollow.Quillmarch.ReturnInapFail()),
        new Export("Ex.ReturnInapFail", r -> qv.QuillmarchEx.Quillmarch.ReturnInapFail()),
        new Export("nativeUpdateDownloadState", r -> qv.Fernhollow.Quillmarch.nativeUpdateDownloadState(number(r))),
        new Export("nativeSetGoNextScene", r -> qv.Fernhollow.Quillmarch.nativeSetGoNextScene()),
        new Export("Agreed", r -> qv.Fernhollow.Quillmarch.Agreed()),
        new Export("SetUserID", r -> com.qv.Fernhollow.Quillmarch.SetUserID(text(r), connectType(r))),
        new Export("RecvUserData", r -> com.qv.Fernhollow.Quillmarch.RecvUserData(integer(r), integer(r), text(r))),
        new Export("RecvGameData", r -> com.qv.Fernhollow.Quillmarch.RecvGameData(
                integer(r), integer(r), integer(r), integer(r), integer(r))),
        new Export("RecvOptionData", r -> com.qv.Fernhollow.Quillmarch.RecvOptionData(
                integer(r), integer(r), integer(r), integer(r), integer(r))),
        new Export("RecvExploData", r -> com.qv.Fernhollow.Quillmarch.RecvExploData(
                integer(r), integer(r), integer(r), integer(r), integer(r))),
        new Export("RecvStageData", r -> com.qv.Fernhollow.Quillmarch.RecvStageData(
                integer(r), integer(r), integer(r), integer(r), integer(r))),
        new Export("RecvTributeData", r -> com.qv.Fernhollow.Quillmarch.RecvTributeData(
                integer(r), integer(r), integer(r), integer(r), integer(r))),
        new Export("SuccessSaveGameData", r -> com.qv.Fernhollow.Quillmarch.SuccessSaveGameData(result(r))),
        new Export("SuccessLoadGameData", r -> com.qv.Fernhollow.Quillmarch.SuccessLoadGameData(result(r), blob(r))),
        new Export("nativeTouchesBegin", r -> qm.engine.EngineRenderer.nativeTouchesBegin(touchId(r), x(r), y(r))),
        new Export("nativeTouchesEnd", r -> qm.engine.EngineRenderer.nativeTouchesEnd(touchId(r), x(r), y(r))),
        new Export("nativeTouchesMove", r -> {
            int n = touchCount(r);
            qm.engine.EngineRenderer.nativeTouchesMove(ids(r, n), xs(r, n), ys(r, n));
        }),
        new Export("nativeTouchesCancel", r -> {
            int n = touchCount(r);
            qm.engine.EngineRenderer.nativeTouchesCancel(ids(r, n), xs(r, n), ys(r, n));
        }),
    };

    private static final List<Thread> threads = new ArrayList<>();
    private static volatile boolean running = false;
    private static AtomicLongArray counts = new AtomicLongArray(EXPORTS.length);
    private static final Set<String> unbound = new HashSet<>();

    // Every class a storm call reaches is loaded before the first storm, on the thread that starts
    // it: the storm threads then never load a class from the jar at the same time (the JVM's own
    // locks keep that safe, but a race detector beside an uninstrumented JVM cannot see them).
    private static boolean warmedUp = false;

    private static void warmUp() {
        if (warmedUp) return;
        warmedUp = true;
        String[] classes = {"qv.Fernhollow.Quillmarch", "qv.QuillmarchEx.Quillmarch", "qv.Quillmarch.Quillmarch",
                            "com.qv.Fernhollow.Quillmarch", "qm.engine.EngineRenderer", "qm.host.StandIn"};
        for (String name : classes) {
            try {
                Class.forName(name, true, Storm.class.getClassLoader());
            } catch (ClassNotFoundException e) {
                throw new IllegalStateException("the stand-in lacks " + name, e);
            }
        }
        // The argument makers' own paths (string joining, arrays) run once here for the same reason.
        Random warm = new Random(0);
        for (int i = 0; i < 200; i++) {
            text(warm);
            productId(warm);
            blob(warm);
            int n = touchCount(warm);
            ids(warm, n);
            xs(warm, n);
            ys(warm, n);
            number(warm);
            connectType(warm);
            result(warm);
        }
    }

    /** The names of the exports the storm calls, separated by commas. */
    public static String exportNames() {
        StringBuilder names = new StringBuilder();
        for (Export e : EXPORTS) names.append(names.length() == 0 ? "" : ",").append(e.name);
        return names.toString();
    }

    /**
     * Starts `count` threads; thread i draws from Random(seed, i). `only` names the exports to call
     * (commas; empty: all of them). Each thread waits `pauseMicros` between two calls (0: it only
     * yields). A storm already running is stopped first. False when `only` names no export.
     */
    public static synchronized boolean start(int count, long seed, String only, int pauseMicros) {
        stop();
        warmUp();
        List<Export> chosen = new ArrayList<>();
        Set<String> wanted = new HashSet<>();
        for (String name : only.split(",")) {
            if (!name.trim().isEmpty()) wanted.add(name.trim());
        }
        for (Export e : EXPORTS) {
            if (wanted.isEmpty() || wanted.contains(e.name)) chosen.add(e);
        }
        if (chosen.isEmpty() || count <= 0) return false;
        counts = new AtomicLongArray(EXPORTS.length);
        final Export[] table = chosen.toArray(new Export[0]);
        running = true;
        for (int i = 0; i < count; i++) {
            final Random random = new Random(seed * 1000003L + i);
            Thread thread = new Thread(() -> storm(random, table, pauseMicros), "storm-" + i);
            thread.setDaemon(true);
            threads.add(thread);
            thread.start();
        }
        return true;
    }

    /** start() with the stand-in's "stormExports" and "stormPauseMicros". */
    public static boolean startWithSettings(int count, long seed) {
        return start(count, seed, StandIn.get("stormExports"), StandIn.getInt("stormPauseMicros"));
    }

    /** Stops the threads and waits for them; returns what they called, one "name count" pair a word pair. */
    public static synchronized String stop() {
        running = false;
        for (Thread thread : threads) {
            try {
                thread.join(10000);
            } catch (InterruptedException e) {
                Thread.currentThread().interrupt();
            }
        }
        threads.clear();
        return summary();
    }

    public static boolean isRunning() {
        return running;
    }

    /** Calls made so far: "total N" and then each export's count. */
    public static synchronized String summary() {
        long total = 0;
        StringBuilder each = new StringBuilder();
        for (int i = 0; i < EXPORTS.length; i++) {
            long n = counts.get(i);
            total += n;
            if (n > 0) each.append(' ').append(EXPORTS[i].name).append(' ').append(n);
        }
        return "total " + total + each;
    }

    private static void storm(Random random, Export[] table, int pauseMicros) {
        while (running) {
            Export export = table[random.nextInt(table.length)];
            try {
                export.call.run(random);
            } catch (UnsatisfiedLinkError e) {
                boolean first;
                synchronized (unbound) {
                    first = unbound.add(export.name);
                }
                if (first) StandIn.record("unbound export: " + export.name);
            } catch (Throwable e) {
                StandIn.record("storm call failed: " + export.name + ": " + e);
            }
            for (int i = 0; i < EXPORTS.length; i++) {
                if (EXPORTS[i] == export) counts.incrementAndGet(i);
            }
            try {
                if (pauseMicros > 0) {
                    Thread.sleep(pauseMicros / 1000, (pauseMicros % 1000) * 1000);
                } else {
                    Thread.yield();
                }
            } catch (InterruptedException e) {
                return;
            }
        }
    }

    // ---- arguments: mostly plausible, one in four odd ----

    private static final int[] ODD_INTS = {-1, Integer.MIN_VALUE, Integer.MAX_VALUE, 1 << 30, -100000, 248, 249, 46, 47};

    private static int integer(Random r) {
        if (r.nextInt(4) == 0) return ODD_INTS[r.nextInt(ODD_INTS.length)];
        return r.nextInt(300);
    }

    private static int result(Random r) {
        return r.nextInt(4) == 0 ? ODD_INTS[r.nextInt(ODD_INTS.length)] : 1 + r.nextInt(2);
    }

    private static int connectType(Random r) {
        final int[] types = {0, 1, 2, 11, 12, -1};
        return r.nextInt(4) == 0 ? ODD_INTS[r.nextInt(ODD_INTS.length)] : types[r.nextInt(types.length)];
    }

    private static final float[] ODD_FLOATS = {
        Float.NaN, Float.POSITIVE_INFINITY, Float.NEGATIVE_INFINITY, -0.0f, -1.0f, 1e30f, -1e30f, Float.MIN_VALUE, 2.0f};

    private static float number(Random r) {
        return r.nextInt(4) == 0 ? ODD_FLOATS[r.nextInt(ODD_FLOATS.length)] : r.nextFloat();
    }

    private static float x(Random r) {
        return r.nextInt(8) == 0 ? ODD_FLOATS[r.nextInt(ODD_FLOATS.length)] : r.nextFloat() * 1136.0f;
    }

    private static float y(Random r) {
        return r.nextInt(8) == 0 ? ODD_FLOATS[r.nextInt(ODD_FLOATS.length)] : r.nextFloat() * 640.0f;
    }

    // Touch ids from 2: the player's (and a bot's) first fingers keep theirs, unless an odd id comes.
    private static int touchId(Random r) {
        if (r.nextInt(8) == 0) return ODD_INTS[r.nextInt(ODD_INTS.length)];
        return 2 + r.nextInt(8);
    }

    private static int touchCount(Random r) {
        return r.nextInt(8) == 0 ? -1 : 1 + r.nextInt(r.nextInt(8) == 0 ? 20 : 3);
    }

    // A negative count gives a missing array; arrays of one call may differ in length.
    private static int[] ids(Random r, int n) {
        if (n < 0) return r.nextBoolean() ? null : new int[0];
        int[] ids = new int[n + (r.nextInt(8) == 0 ? 1 : 0)];
        for (int i = 0; i < ids.length; i++) ids[i] = touchId(r);
        return ids;
    }

    private static float[] xs(Random r, int n) {
        if (n < 0) return r.nextBoolean() ? null : new float[0];
        float[] xs = new float[Math.max(0, n - (r.nextInt(8) == 0 ? 1 : 0))];
        for (int i = 0; i < xs.length; i++) xs[i] = x(r);
        return xs;
    }

    private static float[] ys(Random r, int n) {
        if (n < 0) return null;
        float[] ys = new float[n];
        for (int i = 0; i < ys.length; i++) ys[i] = y(r);
        return ys;
    }

    private static final String[] PRODUCTS = {
        "broccoli99", "broccoli499", "broccoli999", "broccoli4999", "broccoli9999",
        "dna099", "dna499", "dna999", "dna4999", "dna9999", "dna", "broccoli99 ", ""};

    private static String productId(Random r) {
        return r.nextInt(4) == 0 ? text(r) : PRODUCTS[r.nextInt(PRODUCTS.length)];
    }

    private static String text(Random r) {
        switch (r.nextInt(10)) {
        case 0: return null;
        case 1: return "";
        case 2: return "Fail";
        case 3: return "line\nbreaks\n\nand\r\nmore\n";
        case 4: return "\uD800 unpaired \uDC00 halves";
        case 5: return "nul\u0000inside";
        case 6: return "\uc815\uc6d0 \u65e5\u672c \ud83d\ude00";
        case 7: {
            char[] longText = new char[5000 + r.nextInt(5000)];
            Arrays.fill(longText, (char) ('a' + r.nextInt(26)));
            return new String(longText);
        }
        default: return "user" + r.nextInt(1000);
        }
    }

    // Any bytes, sometimes none, sometimes more than the game's load buffer, and sometimes a blob of
    // the right shape (an empty UUID and random values after it) that the game's reader accepts.
    private static byte[] blob(Random r) {
        switch (r.nextInt(6)) {
        case 0: return null;
        case 1: return new byte[0];
        case 2: {
            byte[] big = new byte[4400 + r.nextInt(4000)];
            r.nextBytes(big);
            return big;
        }
        case 3: {
            byte[] shaped = new byte[4218];
            r.nextBytes(shaped);
            shaped[2] = 0;
            shaped[3] = 0;
            shaped[4] = 0;
            shaped[5] = 0;
            return shaped;
        }
        default: {
            byte[] any = new byte[r.nextInt(300)];
            r.nextBytes(any);
            return any;
        }
        }
    }
}
