// Reads and writes record files with the platform's own BinaryFormatter, for the C++ tests.
//
//   Interop.exe write-all DIR          writes every fixture as DIR/NAME.bin and its dump as DIR/NAME.txt
//   Interop.exe dump KIND FILE         reads FILE and prints its dump
//   Interop.exe copy KIND IN OUT       reads IN, writes it again to OUT and prints its dump
//
// KIND is index (GameAdapterData), info (GamePlayData) or list (List<GameObjectData>). The dump
// names every field; strings are UTF-8 in hex and floats their bit patterns in hex, so that two
// dumps are equal exactly when the values are.
using System;
using System.Collections.Generic;
using System.IO;
using System.Reflection;
using System.Runtime.Serialization.Formatters.Binary;
using System.Text;

static class Interop
{
    static string Str(string s)
    {
        if (s == null) return "null";
        var sb = new StringBuilder("s:");
        foreach (byte b in Encoding.UTF8.GetBytes(s)) sb.Append(b.ToString("x2"));
        return sb.ToString();
    }

    static string Floats(float[] a)
    {
        if (a == null) return "null";
        var sb = new StringBuilder(a.Length.ToString());
        foreach (float f in a) sb.Append(" f:").Append(BitConverter.ToInt32(BitConverter.GetBytes(f), 0).ToString("x8"));
        return sb.ToString();
    }

    static string Dump(object o)
    {
        var sb = new StringBuilder();
        if (o is GameAdapterData)
        {
            var d = (GameAdapterData)o;
            sb.Append("GameAdapterData\n");
            if (d.saverecordid == null) sb.Append("saverecordid null\n");
            else
            {
                sb.Append("saverecordid ").Append(d.saverecordid.Length).Append('\n');
                foreach (string s in d.saverecordid) sb.Append(' ').Append(Str(s)).Append('\n');
            }
        }
        else if (o is GamePlayData)
        {
            var d = (GamePlayData)o;
            sb.Append("GamePlayData\n");
            sb.Append("daytime ").Append(Str(d.daytime)).Append('\n');
            sb.Append("distance ").Append(Floats(new float[] { d.distance }).Substring(2)).Append('\n');
            sb.Append("playerid ").Append(d.playerid).Append('\n');
            sb.Append("sizexz ").Append(d.sizexz).Append('\n');
            sb.Append("sizey ").Append(d.sizey).Append('\n');
            sb.Append("v0x ").Append(Floats(d.v0x)).Append('\n');
            sb.Append("v0y ").Append(Floats(d.v0y)).Append('\n');
            sb.Append("v0z ").Append(Floats(d.v0z)).Append('\n');
            sb.Append("v1x ").Append(Floats(d.v1x)).Append('\n');
            sb.Append("v1y ").Append(Floats(d.v1y)).Append('\n');
            sb.Append("v1z ").Append(Floats(d.v1z)).Append('\n');
        }
        else if (o is List<GameObjectData>)
        {
            var l = (List<GameObjectData>)o;
            FieldInfo items = typeof(List<GameObjectData>).GetField("_items", BindingFlags.NonPublic | BindingFlags.Instance);
            FieldInfo version = typeof(List<GameObjectData>).GetField("_version", BindingFlags.NonPublic | BindingFlags.Instance);
            var slots = (GameObjectData[])items.GetValue(l);
            sb.Append("List capacity ").Append(slots.Length).Append(" size ").Append(l.Count)
              .Append(" version ").Append((int)version.GetValue(l)).Append('\n');
            for (int i = 0; i < slots.Length; i++)
            {
                if (slots[i] == null) sb.Append(" null\n");
                else sb.Append(" id ").Append(slots[i].id).Append(" transform ").Append(Floats(slots[i].objecttransform)).Append('\n');
            }
        }
        else
        {
            sb.Append("unexpected type ").Append(o == null ? "null" : o.GetType().AssemblyQualifiedName).Append('\n');
        }
        return sb.ToString();
    }

    static Type KindType(string kind)
    {
        switch (kind)
        {
            case "index": return typeof(GameAdapterData);
            case "info": return typeof(GamePlayData);
            case "list": return typeof(List<GameObjectData>);
        }
        throw new ArgumentException("unknown kind " + kind);
    }

    static object Read(string kind, string path)
    {
        using (var f = File.OpenRead(path))
        {
            object o = new BinaryFormatter().Deserialize(f);
            if (o == null || o.GetType() != KindType(kind))
                throw new InvalidDataException("read " + (o == null ? "null" : o.GetType().FullName) + " from " + path);
            return o;
        }
    }

    static void Write(string path, object o)
    {
        using (var f = File.Create(path)) new BinaryFormatter().Serialize(f, o);
    }

    static void Fixture(string dir, string name, object o)
    {
        Write(Path.Combine(dir, name + ".bin"), o);
        File.WriteAllText(Path.Combine(dir, name + ".txt"), Dump(o));
    }

    static GameObjectData Obj(int id, params float[] t)
    {
        return new GameObjectData { id = id, objecttransform = t };
    }

    static void WriteAll(string dir)
    {
        string shared = "record093004152025";
        Fixture(dir, "index", new GameAdapterData {
            saverecordid = new string[] { shared, "record101104162025", "record101104162025-2", shared } });
        Fixture(dir, "index_empty", new GameAdapterData { saverecordid = new string[0] });
        Fixture(dir, "index_null", new GameAdapterData());

        Fixture(dir, "info", new GamePlayData {
            daytime = "04/16/2025 10:11", distance = 123.456f, playerid = 1, sizexz = 12, sizey = 3,
            v0x = new float[] { 0.1f, -0.0f, 1e-45f, float.MaxValue, float.NaN },
            v0y = new float[] { 0.08f, 0.16f, 0.24f, 0.32f, 0.4f },
            v0z = new float[] { -1f, -2f, -3f, -4f, -5f },
            v1x = new float[] { 1.5f, 2.5f, 3.5f },
            v1y = new float[] { 0f, 0f, 0f },
            v1z = new float[] { float.Epsilon, float.MinValue, float.PositiveInfinity } });
        Fixture(dir, "info_text", new GamePlayData {
            daytime = new string('x', 130) + " Grüße \u00e9\u4e2d\U0001F3C1", distance = -0.5f, playerid = 0,
            sizexz = 20, sizey = 1,
            v0x = new float[0], v0y = new float[0], v0z = new float[0],
            v1x = new float[0], v1y = new float[0], v1z = new float[0] });
        Fixture(dir, "info_empty_lanes", new GamePlayData {
            daytime = "", distance = 0f, playerid = 1, sizexz = 4, sizey = 1,
            v0x = new float[0], v0y = new float[0], v0z = new float[0],
            v1x = new float[0], v1y = new float[0], v1z = new float[0] });
        Fixture(dir, "info_null", new GamePlayData { playerid = 1, sizexz = 6, sizey = 2 });

        var list = new List<GameObjectData>(4);
        list.Add(Obj(0, 0.05f, 0f, 0.05f, 0f, 90f, 0f));
        list.Add(Obj(17, 0.15f, 0.08f, 0.25f, 0f, 270f, 0f));
        list.Add(Obj(-3, 1f, 2f, 3f, 359.9f, 0f, 180f));
        Fixture(dir, "list3cap4", list);
        Fixture(dir, "list_empty", new List<GameObjectData>());
        var grown = new List<GameObjectData>();
        for (int i = 0; i < 5; i++) grown.Add(Obj(i, i, i + 0.5f, 0f, 0f, 0f, 0f));
        Fixture(dir, "list_grown", grown);
        var wide = new List<GameObjectData>(300);
        wide.Add(Obj(1, 1f, 1f, 1f, 1f, 1f, 1f));
        wide.Add(Obj(2, new float[0]));
        Fixture(dir, "list_wide", wide);
        var same = Obj(9, 9f, 8f, 7f, 6f, 5f, 4f);
        var sharing = new List<GameObjectData>(2);
        sharing.Add(same);
        sharing.Add(same);
        Fixture(dir, "list_shared", sharing);
        var holes = new List<GameObjectData>(4);
        holes.Add(null);
        holes.Add(Obj(5));
        Fixture(dir, "list_nulls", holes);
    }

    static int Main(string[] args)
    {
        try
        {
            if (args.Length == 2 && args[0] == "write-all") WriteAll(args[1]);
            else if (args.Length == 3 && args[0] == "dump") Console.Write(Dump(Read(args[1], args[2])));
            else if (args.Length == 4 && args[0] == "copy")
            {
                object o = Read(args[1], args[2]);
                Write(args[3], o);
                Console.Write(Dump(o));
            }
            else
            {
                Console.Error.WriteLine("usage: Interop.exe write-all DIR | dump KIND FILE | copy KIND IN OUT");
                return 2;
            }
            return 0;
        }
        catch (Exception e)
        {
            Console.Error.WriteLine(e.ToString());
            return 1;
        }
    }
}
