// Stand-in for the cloud-service class: the library's exports that carry cloud rows and results.
package com.qv.Fernhollow;

public class Quillmarch {
    public static native void SetUserID(String id, int connectType);
    public static native void RecvUserData(int firGame, int reviewReward, String uuid);
    public static native void RecvGameData(int broccoli, int dna, int gold, int stage, int tadpoleType);
    public static native void RecvOptionData(int a, int b, int c, int d, int e);
    public static native void RecvExploData(int a, int b, int c, int d, int e);
    public static native void RecvStageData(int a, int b, int c, int d, int e);
    public static native void RecvTributeData(int a, int b, int c, int d, int e);
    public static native void SuccessSaveGameData(int result);
    public static native void SuccessLoadGameData(int result, byte[] data);
}
