// Java threads that call the library's exports at the same time, each call carrying a ticket taken
// under one lock together with the call, so the tickets are the order in which the calls reached
// the library; the game side checks that it applies them in that order.
package qmtest;

public final class Arrivals {
    private Arrivals() {}

    private static final Object LOCK = new Object();
    private static int next = 0;               // the next ticket
    private static String[] log = new String[0]; // by ticket: "KIND THREAD SEQ"
    private static Thread[] threads = new Thread[0];

    /**
     * Starts `count` threads of `calls` calls each and returns at once. Thread k's call seq is, by
     * seq % 4: the cloud user id "u<ticket>" (SetUserID), touch k down at (ticket, seq), the download
     * progress ticket / 4096 (a fraction, as progress is), touch k up at (ticket, seq).
     */
    public static synchronized void start(int count, int calls) {
        next = 0;
        log = new String[count * calls];
        threads = new Thread[count];
        for (int k = 0; k < count; k++) {
            final int id = k;
            threads[k] = new Thread(() -> {
                for (int seq = 0; seq < calls; seq++) {
                    synchronized (LOCK) {
                        int ticket = next++;
                        switch (seq % 4) {
                        case 0:
                            com.qv.Fernhollow.Quillmarch.SetUserID("u" + ticket, 0);
                            log[ticket] = "U " + id + " " + seq;
                            break;
                        case 1:
                            qm.engine.EngineRenderer.nativeTouchesBegin(id, ticket, seq);
                            log[ticket] = "B " + id + " " + seq;
                            break;
                        case 2:
                            qv.Fernhollow.Quillmarch.nativeUpdateDownloadState(ticket / 4096.0f);
                            log[ticket] = "P " + id + " " + seq;
                            break;
                        default:
                            qm.engine.EngineRenderer.nativeTouchesEnd(id, ticket, seq);
                            log[ticket] = "E " + id + " " + seq;
                            break;
                        }
                    }
                    // Let the other threads in between, so the threads' calls interleave.
                    Thread.yield();
                }
            }, "arrivals-" + k);
            threads[k].start();
        }
    }

    /** True once every thread has made all its calls. */
    public static synchronized boolean done() {
        for (Thread t : threads) {
            if (t.isAlive()) return false;
        }
        return true;
    }

    /** What each ticket was, in ticket order. */
    public static synchronized String[] log() {
        return log.clone();
    }
}
