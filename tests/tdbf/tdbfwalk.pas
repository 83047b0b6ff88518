{ Walks a dBase table in the order of one tag of its production index with TDbf, to check
  that another program reads our index the way we do.
  Usage: tdbfwalk TABLE TAG
  Prints the table's language driver, the .mdx header byte TDbf compares with it, the active
  tag, then one line per record in tag order: physical record number, deletion mark, title. }
program tdbfwalk;

{$mode objfpc}{$H+}

uses
  SysUtils, Classes, db, dbf;

function MdxLanguageByte(const TablePath: string): Integer;
var
  S: TFileStream;
  B: Byte;
begin
  { TDbf looks for the index under the lower-case extension only. }
  S := TFileStream.Create(ChangeFileExt(TablePath, '.mdx'), fmOpenRead or fmShareDenyNone);
  try
    S.Position := 31;
    S.ReadBuffer(B, 1);
    Result := B;
  finally
    S.Free;
  end;
end;

var
  T: TDbf;
  Mark: Char;
begin
  if ParamCount <> 2 then
  begin
    WriteLn(StdErr, 'usage: tdbfwalk TABLE TAG');
    Halt(2);
  end;
  T := TDbf.Create(nil);
  try
    try
      T.FilePathFull := ExtractFilePath(ExpandFileName(ParamStr(1)));
      T.TableName := ExtractFileName(ParamStr(1));
      T.ReadOnly := True;
      T.ShowDeleted := True;
      T.Open;
      WriteLn('table-language ', T.LanguageID);
      WriteLn('mdx-language ', MdxLanguageByte(ParamStr(1)));
      T.IndexName := ParamStr(2);
      { TDbf drops an index it will not use without a word; say so instead of walking
        physical order. }
      if not SameText(T.IndexName, ParamStr(2)) then
      begin
        WriteLn(StdErr, 'tdbfwalk: TDbf does not offer tag ', ParamStr(2));
        Halt(1);
      end;
      WriteLn('tag ', T.IndexName);
      T.First;
      while not T.EOF do
      begin
        if T.IsDeleted then Mark := '*' else Mark := ' ';
        WriteLn(T.PhysicalRecNo, ' ', Mark, ' ', T.FieldByName('TITLE').AsString);
        T.Next;
      end;
      T.Close;
    except
      on E: Exception do
      begin
        WriteLn(StdErr, 'tdbfwalk: ', E.ClassName, ': ', E.Message);
        Halt(1);
      end;
    end;
  finally
    T.Free;
  end;
end.
