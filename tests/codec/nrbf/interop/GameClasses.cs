// The record classes as the game's code library declares them. Compiled on its own into an
// assembly named Assembly-CSharp, so that the type and library names the formatter writes and
// expects are the game's.
using System;

[Serializable]
public class GameAdapterData
{
    public string[] saverecordid;
}

[Serializable]
public class GamePlayData
{
    public string daytime;
    public float distance;
    public int playerid;
    public int sizexz;
    public int sizey;
    public float[] v0x;
    public float[] v0y;
    public float[] v0z;
    public float[] v1x;
    public float[] v1y;
    public float[] v1z;
}

[Serializable]
public class GameObjectData
{
    public int id;
    public float[] objecttransform;
}
