// Writes float texts as the platform's own runtime does, for the C++ number text tests.
//
//   FloatText.exe < BITS
//
// Each input line is a float's bit pattern in hex (8 digits); each output line holds the
// float's default text, its "{0:0.0}" text and its "{0:0}" text, separated by tabs, all in the
// invariant culture.
using System;
using System.Globalization;
using System.IO;

static class FloatText
{
    static void Main()
    {
        var culture = CultureInfo.InvariantCulture;
        var output = new StreamWriter(Console.OpenStandardOutput());
        string line;
        while ((line = Console.ReadLine()) != null)
        {
            uint bits = uint.Parse(line.Trim(), NumberStyles.HexNumber, culture);
            float value = BitConverter.ToSingle(BitConverter.GetBytes(bits), 0);
            output.Write(value.ToString(culture));
            output.Write('\t');
            output.Write(string.Format(culture, "{0:0.0}", value));
            output.Write('\t');
            output.Write(string.Format(culture, "{0:0}", value));
            output.Write('\n');
        }
        output.Flush();
    }
}
