// Stand-in for the class that receives the cancelled rewarded-video report.
package qv.Quillmarch;

public class Quillmarch {
    public static native void setRewardedCanceled();
}
