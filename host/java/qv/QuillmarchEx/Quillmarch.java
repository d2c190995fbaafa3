// Stand-in for the edition activity class: it only carries the library's exports of that edition.
package qv.QuillmarchEx;

public class Quillmarch {
    public static native void BackBtn();
    public static native void AdsEnd();
    public static native void CashResultCallFuntion(String receipt, String signature, String productId);
    public static native void ReturnInapFail();
}
