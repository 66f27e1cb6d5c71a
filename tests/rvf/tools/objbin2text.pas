{ Test tool: converts a binary component stream file to its text form with the Free Pascal
  runtime's ObjectBinaryToText, as an independent reading of the streams our writer makes.
  Usage: objbin2text INPUT OUTPUT }
program objbin2text;

{$mode objfpc}{$H+}

uses
  SysUtils, Classes;

var
  Input, Output: TFileStream;
begin
  if ParamCount <> 2 then
  begin
    WriteLn(StdErr, 'usage: objbin2text INPUT OUTPUT');
    Halt(2);
  end;
  Input := TFileStream.Create(ParamStr(1), fmOpenRead);
  try
    Output := TFileStream.Create(ParamStr(2), fmCreate);
    try
      try
        ObjectBinaryToText(Input, Output);
      except
        on E: Exception do
        begin
          WriteLn(StdErr, 'error: ', E.Message);
          Halt(1);
        end;
      end;
    finally
      Output.Free;
    end;
  finally
    Input.Free;
  end;
end.
