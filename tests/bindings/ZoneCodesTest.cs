// The .NET package reads the layout library's texts by the header's grammar: every case of the
// table that zonara-host's and the Node package's tests use too. Runs with Mono, no Windows.
using System;
using System.IO;
using System.Text.RegularExpressions;
using Vemo.Interop;

static class ZoneCodesTest
{
    static string Field(string line, string name)
    {
        Match m = Regex.Match(line, "\"" + name + "\": (\"((?:[^\"\\\\]|\\\\.)*)\"|-?[0-9]+)");
        if (!m.Success) return null;
        return m.Groups[2].Success && m.Groups[1].Value.StartsWith("\"") ? Regex.Unescape(m.Groups[2].Value) : m.Groups[1].Value;
    }

    static int Main(string[] args)
    {
        int cases = 0, failed = 0;
        foreach (string line in File.ReadAllLines(args[0]))
        {
            if (!line.TrimStart().StartsWith("{\"text\"")) continue;
            ++cases;
            string text = Field(line, "text");
            string kind = Field(line, "kind");
            ZoneCode got = ZoneCode.Parse(text);
            string gotKind = got.Kind == LayoutTextKind.DragEnd ? "drag-end" : got.Kind.ToString().ToLowerInvariant();
            string want = kind == "zone" ? $"zone {Field(line, "slot")} {Field(line, "template")} {Field(line, "zone")}" : kind;
            string have = got.Kind == LayoutTextKind.Zone ? $"zone {got.Slot} {got.Template} {got.Zone}" : gotKind;
            if (want != have)
            {
                Console.WriteLine($"FAIL \"{text}\": expected {want}, got {have}");
                ++failed;
            }
        }
        if (ZoneCode.Parse(null).Kind != LayoutTextKind.Other)
        {
            Console.WriteLine("FAIL a null text is not Other");
            ++failed;
        }
        Console.WriteLine($"zone codes: {cases - failed} of {cases} cases as the table says");
        return failed == 0 && cases > 10 ? 0 : 1;
    }
}
