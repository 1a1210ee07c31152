<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ko_KR">
<context>
    <name>CommandLine</name>
    <message>
        <source>Try &apos;velno-panel --help&apos;</source>
        <translation>&apos;velno-panel --help&apos;를 실행해 보십시오</translation>
    </message>
    <message>
        <source>Control and test panel for the VELNO serial graphic LCD module.</source>
        <translation>VELNO 시리얼 그래픽 LCD 모듈의 제어 및 시험 패널입니다.</translation>
    </message>
    <message>
        <source>Show this help and quit.</source>
        <translation>이 도움말을 보이고 끝냅니다.</translation>
    </message>
    <message>
        <source>Show the version and quit.</source>
        <translation>버전을 보이고 끝냅니다.</translation>
    </message>
    <message>
        <source>Serial port of the module (default: the last one chosen, at first %1), e.g. /dev/ttyUSB0.</source>
        <translation>모듈의 시리얼 포트 (기본값: 마지막으로 고른 포트, 처음에는 %1), 예: /dev/ttyUSB0.</translation>
    </message>
    <message>
        <source>Connect to a built-in virtual module instead of a port, and show its screen. No hardware needed.</source>
        <translation>포트 대신 내장 가상 모듈에 연결하고 그 화면을 보입니다. 하드웨어가 필요 없습니다.</translation>
    </message>
    <message>
        <source>Forget the remembered port, folder, window places and monitor layout.</source>
        <translation>기억한 포트, 폴더, 창 위치, 모니터 배치를 지웁니다.</translation>
    </message>
    <message>
        <source>The language of the panel: en or ko (default: the one chosen in the View menu, at first the system&apos;s).</source>
        <translation>패널의 언어: en 또는 ko (기본값: 보기 메뉴에서 고른 언어, 처음에는 시스템 언어).</translation>
    </message>
    <message>
        <source>unknown option &apos;%1&apos;</source>
        <translation>알 수 없는 옵션 &apos;%1&apos;</translation>
    </message>
    <message>
        <source>Usage:</source>
        <translation>사용법:</translation>
    </message>
    <message>
        <source>Options:</source>
        <translation>옵션:</translation>
    </message>
    <message>
        <source>unexpected argument &apos;%1&apos;</source>
        <translation>예상하지 못한 인수 &apos;%1&apos;</translation>
    </message>
    <message>
        <source>--port and --simulator exclude each other: the virtual module has its own port</source>
        <translation>--port와 --simulator는 함께 쓸 수 없습니다: 가상 모듈은 자기 포트를 씁니다</translation>
    </message>
    <message>
        <source>--port needs a port name</source>
        <translation>--port에는 포트 이름이 필요합니다</translation>
    </message>
    <message>
        <source>--language: expected en or ko, got &apos;%1&apos;</source>
        <translation>--language: en 또는 ko가 필요한데 &apos;%1&apos;입니다</translation>
    </message>
    <message>
        <source>the virtual module could not start: %1</source>
        <translation>가상 모듈을 시작할 수 없습니다: %1</translation>
    </message>
    <message>
        <source>Open the screen designer on this command script.</source>
        <translation>이 명령 스크립트로 화면 디자이너를 엽니다.</translation>
    </message>
    <message>
        <source> or </source>
        <translation> 또는 </translation>
    </message>
    <message>
        <source>unknown option &apos;%1&apos;; did you mean %2?</source>
        <translation>알 수 없는 옵션 &apos;%1&apos;; %2을(를) 말씀하신 건가요?</translation>
    </message>
</context>
<context>
    <name>Download</name>
    <message>
        <source>There is no BMP file in {folder}. Put the monochrome BMP pictures to download into that folder.</source>
        <translation>BMP파일이 없습니다.</translation>
    </message>
    <message>
        <source>The pictures in {folder} make {size} bytes; the module&apos;s flash takes at most 102400 bytes. Remove pictures from the folder or make them smaller.</source>
        <translation>다운로드할 수 있는 파일 사이즈를 초과하였습니다. 최대 102400 byte 까지 가능합니다. : </translation>
    </message>
    <message>
        <source>No answer to the download request from {port} within {wait}. Check that the module is powered, connected and set to the port&apos;s baud rate; a module with older firmware cannot take downloads.</source>
        <translation>RS232C 접속이 안되있거나, 전원연결이 안되있거나, 이전버젼의 VELNO모듈입니다. 이전 버젼의 업그레이드는 본사에 문의하시기 바랍니다.</translation>
    </message>
    <message>
        <source>The module on {port} refused the download request: its firmware is older and cannot take downloads. Ask the manufacturer about an upgrade.</source>
        <translation>이전버젼의 VELNO모듈입니다. 이전 버젼의 업그레이드는 본사에 문의하시기 바랍니다.</translation>
    </message>
    <message>
        <source>The download on {port} stopped: the module did not ask for the next page within {wait}. Check the cable, the module&apos;s power and the port&apos;s settings.</source>
        <translation>RS232C 통신 에러입니다. 케이블 상태나 전원상태, PC의 통신설정 상태를 점검해 보십시요. </translation>
    </message>
    <message>
        <source>The download on {port} stopped: the line to the module failed. Check that the port is still there, the cable and the module&apos;s power.</source>
        <translation>RS232C 통신 에러입니다. 케이블 상태나 전원상태, PC의 통신설정 상태를 점검해 보십시요. </translation>
    </message>
    <message>
        <source>Download cancelled. Only the download request was sent to {port}; the module&apos;s flash memory was not touched.</source>
        <translation>다운로드를 취소하였습니다. 모듈에는 다운로드 요청만 보냈습니다.</translation>
    </message>
    <message>
        <source>Download cancelled after {sent} of {pages} pages to {port}. The image in the module&apos;s flash memory is incomplete: download again before printing from it.</source>
        <translation>다운로드를 취소하였습니다. 전체 {pages} 페이지 중 {sent} 페이지를 보냈습니다. 모듈의 플래시 메모리에 있는 이미지는 완전하지 않습니다.</translation>
    </message>
    <message>
        <source>Cannot find {path}. Check that the folder or the image ROM file exists.</source>
        <translation>파일을 찾을 수 없습니다. : {path}</translation>
    </message>
    <message>
        <source>Cannot read {path}. Check that it is a file you may read.</source>
        <translation>파일 오픈 에러 :{path}</translation>
    </message>
    <message>
        <source>Cannot open {path}. Check that it exists and that you may read it, or write in its folder when it is the image ROM file.</source>
        <translation>File Open Error :{path}</translation>
    </message>
    <message>
        <source>The module on {port} answered the download request with {reply} instead of its acknowledgement &apos;K&apos;: an answer to an earlier question may have come late, or the line is disturbed. The flash was not erased; try the download again.</source>
        <translation>다운로드 요청에 대한 응답이 &apos;K&apos;가 아닙니다. 앞선 질의의 응답이 늦게 왔거나 통신 상태가 좋지 않습니다. 플래시 메모리는 지우지 않았습니다. 받은 바이트: {reply}</translation>
    </message>
</context>
<context>
    <name>ExitStatus</name>
    <message>
        <source>Exit status:
  0    done
  1    the module did not answer, an exchange failed, or a
       file could not be written
  2    usage or bad input (a missing file included); nothing was sent
  3    the port could not be opened
  128+N  stopped by signal N: 130 Ctrl-C, 143 SIGTERM, 129 SIGHUP
</source>
        <translation>종료 상태:
  0    완료
  1    모듈이 응답하지 않았거나 주고받기가 실패했거나
       파일을 쓸 수 없었습니다
  2    사용법 또는 잘못된 입력(없는 파일 포함); 보낸 것이 없습니다
  3    포트를 열 수 없었습니다
  128+N  신호 N으로 멈췄습니다: 130 Ctrl-C, 143 SIGTERM, 129 SIGHUP
</translation>
    </message>
</context>
<context>
    <name>Fields</name>
    <message>
        <source>enter 0 or 1</source>
        <translation>0 또는 1을 입력하십시오</translation>
    </message>
    <message>
        <source>enter a whole number from {min} to {max}</source>
        <translation>{min}부터 {max}까지의 정수를 입력하십시오</translation>
    </message>
</context>
<context>
    <name>Files</name>
    <message>
        <source>is {size}; {what} may have at most {limit}</source>
        <translation>{size}입니다; {what}은(는) 최대 {limit}까지입니다</translation>
    </message>
    <message>
        <source>{count} bytes</source>
        <translation>{count}바이트</translation>
    </message>
    <message>
        <source>no such file</source>
        <translation>그런 파일이 없습니다</translation>
    </message>
    <message>
        <source>is a symbolic link, which is not followed; give the file it points to</source>
        <translation>심볼릭 링크이며 따라가지 않습니다; 링크가 가리키는 파일을 주십시오</translation>
    </message>
    <message>
        <source>is not a regular file (a device, a FIFO or a socket)</source>
        <translation>일반 파일이 아닙니다(장치, FIFO 또는 소켓)</translation>
    </message>
    <message>
        <source>is a folder</source>
        <translation>폴더입니다</translation>
    </message>
    <message>
        <source>is a FIFO, not a regular file</source>
        <translation>일반 파일이 아닌 FIFO입니다</translation>
    </message>
    <message>
        <source>is a device, not a regular file</source>
        <translation>일반 파일이 아닌 장치입니다</translation>
    </message>
    <message>
        <source>is not a regular file (a socket)</source>
        <translation>일반 파일이 아닙니다(소켓)</translation>
    </message>
    <message>
        <source>more than {count} bytes</source>
        <translation>{count}바이트 초과</translation>
    </message>
    <message>
        <source>a script</source>
        <translation>스크립트</translation>
    </message>
    <message>
        <source>a picture</source>
        <translation>그림</translation>
    </message>
    <message>
        <source>a file for BMP Direct Print</source>
        <translation>BMP Direct Print 파일</translation>
    </message>
    <message>
        <source>not a BMP file (it does not begin with &quot;BM&quot;): the module will not draw it</source>
        <translation>BMP 파일이 아닙니다(&quot;BM&quot;으로 시작하지 않음): 모듈이 그리지 않습니다</translation>
    </message>
    <message>
        <source>a BMP file without a picture header the module reads: the module will not draw it</source>
        <translation>모듈이 읽는 그림 헤더가 없는 BMP 파일입니다: 모듈이 그리지 않습니다</translation>
    </message>
    <message>
        <source>{bits} bits per pixel: the module will not draw it</source>
        <translation>픽셀당 {bits}비트입니다: 모듈이 그리지 않습니다</translation>
    </message>
    <message>
        <source>a compressed BMP file: the module will not draw it</source>
        <translation>압축된 BMP 파일입니다: 모듈이 그리지 않습니다</translation>
    </message>
    <message>
        <source>the image ROM file itself</source>
        <translation>이미지 ROM 파일 자체</translation>
    </message>
    <message>
        <source>not a BMP file</source>
        <translation>BMP 파일이 아님</translation>
    </message>
    <message>
        <source>the image ROM would grow beyond 2 GiB</source>
        <translation>이미지 ROM이 2 GiB를 넘게 됨</translation>
    </message>
    <message>
        <source>no end marker: the chain reaches byte {at} of a {size}-byte file</source>
        <translation>끝 표시가 없습니다: 체인이 {size}바이트 파일의 {at}바이트 위치에 이릅니다</translation>
    </message>
    <message>
        <source>{count} bytes follow the end marker at byte {at}</source>
        <translation>{at}바이트 위치의 끝 표시 뒤에 {count}바이트가 더 있습니다</translation>
    </message>
    <message>
        <source>record {record} at byte {at} is cut short</source>
        <translation>{at}바이트 위치의 레코드 {record}이(가) 잘려 있습니다</translation>
    </message>
    <message>
        <source>record {record} at byte {at}: NextWordOffset {next} does not point past its header</source>
        <translation>{at}바이트 위치의 레코드 {record}: NextWordOffset {next}이(가) 헤더 뒤를 가리키지 않습니다</translation>
    </message>
    <message>
        <source>record {record} at byte {at}: NextWordOffset {next} points beyond the end of the file</source>
        <translation>{at}바이트 위치의 레코드 {record}: NextWordOffset {next}이(가) 파일 끝 너머를 가리킵니다</translation>
    </message>
    <message>
        <source>{path}: not an image ROM file: {why}</source>
        <translation>{path}: 이미지 ROM 파일이 아닙니다: {why}</translation>
    </message>
    <message>
        <source>only {length} bytes, a BMP header needs {header}</source>
        <translation>{length}바이트뿐입니다. BMP 헤더에는 {header}바이트가 필요합니다</translation>
    </message>
    <message>
        <source>declared file size {size} is 32768 bytes or more</source>
        <translation>적힌 파일 크기 {size}이(가) 32768바이트 이상입니다</translation>
    </message>
    <message>
        <source>pixel offset {offset} is outside 26..255</source>
        <translation>픽셀 오프셋 {offset}이(가) 26..255 밖입니다</translation>
    </message>
    <message>
        <source>width {width} is 32768 pixels or more</source>
        <translation>너비 {width}이(가) 32768픽셀 이상입니다</translation>
    </message>
    <message>
        <source>declared file size {size} differs from the file&apos;s length {length}</source>
        <translation>적힌 파일 크기 {size}이(가) 파일 길이 {length}와(과) 다릅니다</translation>
    </message>
    <message>
        <source>pixel offset {offset} lies beyond the end of the file</source>
        <translation>픽셀 오프셋 {offset}이(가) 파일 끝 너머에 있습니다</translation>
    </message>
    <message>
        <source>pixel array of {length} bytes gives an image record of odd length</source>
        <translation>{length}바이트의 픽셀 배열로는 이미지 레코드의 길이가 홀수가 됩니다</translation>
    </message>
    <message>
        <source>the build did not complete</source>
        <translation>이미지 ROM을 다 만들지 못했습니다</translation>
    </message>
    <message>
        <source>cannot create {path}</source>
        <translation>{path}을(를) 만들 수 없습니다</translation>
    </message>
    <message>
        <source>cannot write {path}</source>
        <translation>{path}을(를) 쓸 수 없습니다</translation>
    </message>
    <message>
        <source>{path} is a folder; it is not replaced</source>
        <translation>{path}은(는) 폴더입니다; 바꾸지 않습니다</translation>
    </message>
    <message>
        <source>cannot write {path}: the device takes no more bytes</source>
        <translation>{path}을(를) 쓸 수 없습니다: 장치가 더 이상 바이트를 받지 않습니다</translation>
    </message>
    <message>
        <source>cannot replace {path}</source>
        <translation>{path}을(를) 바꿀 수 없습니다</translation>
    </message>
    <message>
        <source>cannot write {path}: the name is taken</source>
        <translation>{path}을(를) 쓸 수 없습니다: 이미 있는 이름입니다</translation>
    </message>
    <message>
        <source>{path} already exists; it is not replaced</source>
        <translation>{path}이(가) 이미 있습니다; 바꾸지 않습니다</translation>
    </message>
    <message>
        <source>cannot create {path}: the name is taken</source>
        <translation>{path}을(를) 만들 수 없습니다: 이미 있는 이름입니다</translation>
    </message>
    <message>
        <source>cannot write {path}: a file written as it goes is not supported on this system</source>
        <translation>{path}을(를) 쓸 수 없습니다: 이 시스템에서는 쓰면서 늘어나는 파일을 지원하지 않습니다</translation>
    </message>
    <message>
        <source>a settings file</source>
        <translation>설정 파일</translation>
    </message>
    <message>
        <source>a raw capture</source>
        <translation>원시 캡처</translation>
    </message>
</context>
<context>
    <name>Images</name>
    <message>
        <source>white is 0: BMP Print will show it inverted</source>
        <translation>흰색이 0: BMP Print에서 반전되어 보입니다</translation>
    </message>
</context>
<context>
    <name>Language</name>
    <message>
        <source>--language needs en or ko</source>
        <translation>--language 다음에 en 또는 ko를 지정하십시오</translation>
    </message>
    <message>
        <source>--language: expected en or ko, got &apos;{value}&apos;</source>
        <translation>--language: en 또는 ko가 필요한데 &apos;{value}&apos;입니다</translation>
    </message>
    <message>
        <source>  --language en|ko   the language of the messages (default: the system&apos;s)
</source>
        <translation>  --language en|ko   메시지의 언어 (기본값: 시스템의 언어)
</translation>
    </message>
    <message>
        <source>the language of the messages (default: the system&apos;s)</source>
        <translation>메시지의 언어 (기본값: 시스템의 언어)</translation>
    </message>
</context>
<context>
    <name>LanguageMenu</name>
    <message>
        <source>&amp;Language (from the next start)</source>
        <translation>언어(&amp;L) (다음 시작부터 적용)</translation>
    </message>
</context>
<context>
    <name>Monitor</name>
    <message>
        <source>(download abandoned)</source>
        <translation>(다운로드 중단)</translation>
    </message>
    <message>
        <source>(unknown command)</source>
        <translation>(알 수 없는 명령)</translation>
    </message>
    <message>
        <source>Ready</source>
        <translation>준비</translation>
    </message>
    <message>
        <source>{count} bytes in all</source>
        <translation>모두 {count}바이트</translation>
    </message>
    <message>
        <source>page {page} of {count}</source>
        <translation>{count}페이지 중 {page}페이지</translation>
    </message>
    <message>
        <source>(dropped)</source>
        <translation>(버려짐)</translation>
    </message>
    <message>
        <source>the module ignores these up to the next ESC</source>
        <translation>모듈은 다음 ESC까지 이 바이트를 무시합니다</translation>
    </message>
    <message>
        <source>{text}, ended by the next ESC</source>
        <translation>{text}, 다음 ESC에서 끝남</translation>
    </message>
    <message>
        <source>{head}, no BMP file follows</source>
        <translation>{head}, 뒤따르는 BMP 파일 없음</translation>
    </message>
    <message>
        <source>no ErasE</source>
        <translation>ErasE 없음</translation>
    </message>
    <message>
        <source>no WritE</source>
        <translation>WritE 없음</translation>
    </message>
    <message>
        <source>{rate} baud</source>
        <translation>{rate} 보</translation>
    </message>
    <message>
        <source>Rate={option}, no such rate</source>
        <translation>Rate={option}, 그런 속도 없음</translation>
    </message>
    <message>
        <source>{head}, refused: the file says it has {count} bytes</source>
        <translation>{head}, 거부됨: 파일이 {count}바이트라고 적혀 있음</translation>
    </message>
    <message>
        <source>{head}, file of {count} bytes</source>
        <translation>{head}, {count}바이트 파일</translation>
    </message>
    <message>
        <source>Download request</source>
        <translation>다운로드 요청</translation>
    </message>
    <message>
        <source>Page count</source>
        <translation>페이지 수</translation>
    </message>
    <message>
        <source>{count} pages</source>
        <translation>{count}페이지</translation>
    </message>
    <message>
        <source>Erase</source>
        <translation>지우기</translation>
    </message>
    <message>
        <source>Page</source>
        <translation>페이지</translation>
    </message>
    <message>
        <source>Write</source>
        <translation>쓰기</translation>
    </message>
    <message>
        <source>Reply</source>
        <translation>응답</translation>
    </message>
    <message>
        <source>ID answer</source>
        <translation>ID 응답</translation>
    </message>
    <message>
        <source>character {text}</source>
        <translation>문자 {text}</translation>
    </message>
    <message>
        <source>too short: {count} bytes</source>
        <translation>너무 짧음: {count}바이트</translation>
    </message>
    <message>
        <source>Free buffer</source>
        <translation>남은 버퍼</translation>
    </message>
    <message>
        <source>{count} bytes</source>
        <translation>{count}바이트</translation>
    </message>
    <message>
        <source>too short: 1 byte</source>
        <translation>너무 짧음: 1바이트</translation>
    </message>
    <message>
        <source>Acknowledge</source>
        <translation>승인</translation>
    </message>
    <message>
        <source>K: the module takes image downloads</source>
        <translation>K: 모듈이 이미지 다운로드를 받습니다</translation>
    </message>
    <message>
        <source>Old module</source>
        <translation>이전 모듈</translation>
    </message>
    <message>
        <source>not K: no download follows</source>
        <translation>K가 아님: 다운로드가 이어지지 않습니다</translation>
    </message>
    <message>
        <source>for {page}</source>
        <translation>{page} 요청</translation>
    </message>
    <message>
        <source>after the last page</source>
        <translation>마지막 페이지 뒤</translation>
    </message>
    <message>
        <source>unasked</source>
        <translation>묻지 않은 응답</translation>
    </message>
</context>
<context>
    <name>Pictures</name>
    <message>
        <source>an entity declaration</source>
        <translation>엔티티 선언</translation>
    </message>
    <message>
        <source>an SVG document of %1 bytes is larger than the %2 bytes allowed</source>
        <translation>%1바이트의 SVG 문서는 허용되는 %2바이트보다 큽니다</translation>
    </message>
    <message>
        <source>refers to something outside the document (%1), which is not fetched; embed it or remove the reference</source>
        <translation>문서 밖의 것(%1)을 참조하며, 가져오지 않습니다; 문서에 넣거나 참조를 지우십시오</translation>
    </message>
    <message>
        <source>is not a readable SVG document</source>
        <translation>읽을 수 있는 SVG 문서가 아닙니다</translation>
    </message>
    <message>
        <source>the SVG document gives no size (width, height or viewBox)</source>
        <translation>SVG 문서에 크기(width, height 또는 viewBox)가 없습니다</translation>
    </message>
    <message>
        <source>cannot be read: %1</source>
        <translation>읽을 수 없습니다: %1</translation>
    </message>
    <message>
        <source>is empty</source>
        <translation>비어 있습니다</translation>
    </message>
    <message>
        <source>is not a picture that can be read (PNG, JPEG, GIF, BMP or SVG)</source>
        <translation>읽을 수 있는 그림(PNG, JPEG, GIF, BMP 또는 SVG)이 아닙니다</translation>
    </message>
    <message>
        <source>the picture has no pixels</source>
        <translation>그림에 픽셀이 없습니다</translation>
    </message>
    <message>
        <source>%1 × %2 pixels is more than the %3 pixels a picture may have</source>
        <translation>%1 × %2 픽셀은 그림이 가질 수 있는 %3픽셀보다 많습니다</translation>
    </message>
    <message>
        <source>cannot be decoded: %1</source>
        <translation>디코딩할 수 없습니다: %1</translation>
    </message>
    <message>
        <source>the size %1×%2 is outside 1..%3 × 1..%4</source>
        <translation>크기 %1×%2이(가) 1..%3 × 1..%4 밖입니다</translation>
    </message>
    <message>
        <source>%1 already exists; it is not replaced without being asked</source>
        <translation>%1이(가) 이미 있습니다; 묻지 않고 바꾸지 않습니다</translation>
    </message>
    <message>
        <source>%1 is a folder; it is not replaced</source>
        <translation>%1은(는) 폴더입니다; 바꾸지 않습니다</translation>
    </message>
    <message>
        <source>%1 cannot be written: %2</source>
        <translation>%1을(를) 쓸 수 없습니다: %2</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>%1: the text&apos;s bytes alone, with no ESC and no code</source>
        <translation>%1: ESC와 코드 없이 텍스트의 바이트만</translation>
    </message>
    <message>
        <source>%1: the text, then a 0 byte</source>
        <translation>%1: 텍스트, 그다음 0 바이트</translation>
    </message>
    <message>
        <source>%1: the single byte %2, with no ESC and no code</source>
        <translation>%1: ESC와 코드 없이 바이트 %2 하나</translation>
    </message>
    <message>
        <source>%1: %2, then the whole BMP file</source>
        <translation>%1: %2, 그다음 BMP 파일 전체</translation>
    </message>
    <message>
        <source>%1 (ESC &quot;%2&quot;): then the page count, &quot;%3&quot;, the image ROM&apos;s 256-byte pages and &quot;%4&quot;</source>
        <translation>%1 (ESC &quot;%2&quot;): 그다음 페이지 수, &quot;%3&quot;, 이미지 ROM의 256바이트 페이지들과 &quot;%4&quot;</translation>
    </message>
    <message>
        <source>Run script</source>
        <translation>스크립트 실행</translation>
    </message>
</context>
<context>
    <name>RememberedSettings</name>
    <message>
        <source>Remembered port passed over: %1.</source>
        <translation>기억한 포트를 건너뛰었습니다: %1.</translation>
    </message>
    <message>
        <source>Remembered window place passed over: %1×%2 at %3,%4 is not on the screens.</source>
        <translation>기억한 창 위치를 건너뛰었습니다: %3,%4의 %1×%2은(는) 화면 위에 있지 않습니다.</translation>
    </message>
</context>
<context>
    <name>Script</name>
    <message>
        <source>&apos;{word}&apos; has an odd number of hex digits; a byte takes two (for text, put it in double quotes)</source>
        <translation>&apos;{word}&apos;의 16진 숫자가 홀수 개입니다; 한 바이트는 두 자리입니다(텍스트는 큰따옴표 안에 쓰십시오)</translation>
    </message>
    <message>
        <source>expected a character of code page 949, or \xHH for a byte</source>
        <translation>코드 페이지 949의 문자, 또는 바이트를 나타내는 \xHH가 필요합니다</translation>
    </message>
    <message>
        <source>expected bytes: hex such as 1B 43 4C 00, or text such as &quot;AT\r\n&quot;</source>
        <translation>바이트가 필요합니다: 1B 43 4C 00 같은 16진수, 또는 &quot;AT\r\n&quot; 같은 텍스트</translation>
    </message>
    <message>
        <source>0 or 1</source>
        <translation>0 또는 1</translation>
    </message>
    <message>
        <source>a whole number from {min} to {max}</source>
        <translation>{min}부터 {max}까지의 정수</translation>
    </message>
    <message>
        <source>{command}: {name} &apos;{text}&apos; is empty; {hint}</source>
        <translation>{command}: {name} &apos;{text}&apos;이(가) 비어 있습니다; {hint}</translation>
    </message>
    <message>
        <source>{command}: {name} &apos;{text}&apos; is not a number; {hint}</source>
        <translation>{command}: {name} &apos;{text}&apos;은(는) 숫자가 아닙니다; {hint}</translation>
    </message>
    <message>
        <source>{command}: {name} &apos;{text}&apos; is out of range; {hint}</source>
        <translation>{command}: {name} &apos;{text}&apos;이(가) 범위를 벗어났습니다; {hint}</translation>
    </message>
    <message>
        <source>{command}: expected print-bmp FILE X Y LAYER, which sends the file after the header</source>
        <translation>{command}: 헤더 뒤에 파일을 보내는 print-bmp FILE X Y LAYER를 쓰십시오</translation>
    </message>
    <message>
        <source>{command}: expected download DIR or download FILE.Rom</source>
        <translation>{command}: download DIR 또는 download FILE.Rom을 쓰십시오</translation>
    </message>
    <message>
        <source>{command} takes no argument; expected the end of the line</source>
        <translation>{command}에는 인수가 없습니다; 줄이 끝나야 합니다</translation>
    </message>
    <message>
        <source>{command}: expected the text in double quotes</source>
        <translation>{command}: 큰따옴표 안의 텍스트가 필요합니다</translation>
    </message>
    <message>
        <source>{command} takes one text; expected the end of the line</source>
        <translation>{command}은(는) 텍스트 하나를 받습니다; 줄이 끝나야 합니다</translation>
    </message>
    <message>
        <source>{command}: expected {name}, {value}</source>
        <translation>{command}: {name}이(가) 필요합니다, {value}</translation>
    </message>
    <message>
        <source>{command} takes {arguments}; expected the end of the line</source>
        <translation>{command}은(는) {arguments}을(를) 받습니다; 줄이 끝나야 합니다</translation>
    </message>
    <message>
        <source>wait: expected a time such as 250ms or 2s</source>
        <translation>wait: 250ms나 2s 같은 시간이 필요합니다</translation>
    </message>
    <message>
        <source>wait: expected a time such as 250ms or 2s, got &apos;{got}&apos;</source>
        <translation>wait: 250ms나 2s 같은 시간이 필요한데 &apos;{got}&apos;입니다</translation>
    </message>
    <message>
        <source>wait: at most 86400s (a day), got &apos;{got}&apos;</source>
        <translation>wait: 최대 86400s(하루)인데 &apos;{got}&apos;입니다</translation>
    </message>
    <message>
        <source>wait takes one time; expected the end of the line</source>
        <translation>wait은 시간 하나를 받습니다; 줄이 끝나야 합니다</translation>
    </message>
    <message>
        <source>baud: expected a rate: {rates}</source>
        <translation>baud: 속도가 필요합니다: {rates}</translation>
    </message>
    <message>
        <source>baud: expected a rate: {rates}, got &apos;{got}&apos;</source>
        <translation>baud: 속도가 필요합니다: {rates} 중 하나인데 &apos;{got}&apos;입니다</translation>
    </message>
    <message>
        <source>baud takes one rate; expected the end of the line</source>
        <translation>baud는 속도 하나를 받습니다; 줄이 끝나야 합니다</translation>
    </message>
    <message>
        <source>download: expected a folder or a .Rom file</source>
        <translation>download: 폴더나 .Rom 파일이 필요합니다</translation>
    </message>
    <message>
        <source>download takes one folder or file; expected the end of the line</source>
        <translation>download는 폴더나 파일 하나를 받습니다; 줄이 끝나야 합니다</translation>
    </message>
    <message>
        <source>bytes: expected hex such as 1B 43 4C 00, or text such as &quot;AT\r\n&quot;</source>
        <translation>bytes: 1B 43 4C 00 같은 16진수, 또는 &quot;AT\r\n&quot; 같은 텍스트가 필요합니다</translation>
    </message>
    <message>
        <source>print-bmp: expected FILE X Y LAYER</source>
        <translation>print-bmp: FILE X Y LAYER가 필요합니다</translation>
    </message>
    <message>
        <source>print-bmp takes FILE X Y LAYER; expected the end of the line</source>
        <translation>print-bmp는 FILE X Y LAYER를 받습니다; 줄이 끝나야 합니다</translation>
    </message>
    <message>
        <source>expected a command (two code letters or a button caption) or wait, baud, download, print-bmp, bytes; got &apos;{got}&apos;</source>
        <translation>명령(두 글자 코드나 버튼 캡션) 또는 wait, baud, download, print-bmp, bytes가 필요한데 &apos;{got}&apos;입니다</translation>
    </message>
    <message>
        <source>expected a command name</source>
        <translation>명령 이름이 필요합니다</translation>
    </message>
    <message>
        <source>unknown command &apos;{got}&apos;: expected two code letters or a button caption</source>
        <translation>알 수 없는 명령 &apos;{got}&apos;: 두 글자 코드나 버튼 캡션이 필요합니다</translation>
    </message>
    <message>
        <source>expected the closing &quot; of the string that begins here</source>
        <translation>여기서 시작하는 문자열을 닫는 &quot;가 필요합니다</translation>
    </message>
    <message>
        <source>expected a blank after the string</source>
        <translation>문자열 뒤에는 공백이 필요합니다</translation>
    </message>
    <message>
        <source>passed over {name}: {why}</source>
        <translation>{name} 건너뜀: {why}</translation>
    </message>
    <message>
        <source>{path}: {why}; --raw sends it as it is</source>
        <translation>{path}: {why}; --raw를 주면 그대로 보냅니다</translation>
    </message>
    <message>
        <source>{name}: too large for a command script (more than {size} MiB)</source>
        <translation>{name}: 명령 스크립트로는 너무 큽니다({size} MiB 초과)</translation>
    </message>
    <message>
        <source>expected two hexadecimal digits after \x</source>
        <translation>\x 뒤에는 16진 숫자 두 개가 필요합니다</translation>
    </message>
    <message>
        <source>expected \&quot; \\ \r \n \t or \xHH after the backslash</source>
        <translation>백슬래시 뒤에는 \&quot; \\ \r \n \t 또는 \xHH가 필요합니다</translation>
    </message>
    <message>
        <source>expected UTF-8 text</source>
        <translation>UTF-8 텍스트가 필요합니다</translation>
    </message>
    <message>
        <source>unknown command &apos;{got}&apos;; did you mean {near}?</source>
        <translation>알 수 없는 명령 &apos;{got}&apos;; {near}을(를) 말씀하신 건가요?</translation>
    </message>
    <message>
        <source> or </source>
        <translation> 또는 </translation>
    </message>
    <message>
        <source>&apos;{word}&apos; is not hex bytes: write the digits alone, two a byte ({digits})</source>
        <translation>&apos;{word}&apos;는 16진 바이트가 아닙니다: 0x 없이 한 바이트에 두 자리씩 쓰십시오 ({digits})</translation>
    </message>
    <message>
        <source>&apos;{word}&apos; is neither hex nor text: expected hex digits, two a byte, or text in double quotes</source>
        <translation>&apos;{word}&apos;는 16진수도 텍스트도 아닙니다: 한 바이트에 두 자리씩 16진 숫자를 쓰거나, 텍스트는 큰따옴표 안에 쓰십시오</translation>
    </message>
    <message>
        <source>&apos;{name}&apos; cannot name the C code: {why}</source>
        <translation>&apos;{name}&apos;(은)는 C 코드의 이름이 될 수 없습니다: {why}</translation>
    </message>
    <message>
        <source>it is a keyword of C</source>
        <translation>C의 키워드입니다</translation>
    </message>
    <message>
        <source>it is not a C identifier (letters, digits and _, not beginning with a digit)</source>
        <translation>C 식별자가 아닙니다(영문자, 숫자, _만 쓰고 숫자로 시작하지 않습니다)</translation>
    </message>
    <message>
        <source>names beginning with _ are reserved for the C compiler and its library</source>
        <translation>_로 시작하는 이름은 C 컴파일러와 그 라이브러리가 씁니다</translation>
    </message>
    <message>
        <source>names beginning with velno_ or VELNO_ belong to the firmware library</source>
        <translation>velno_ 또는 VELNO_로 시작하는 이름은 펌웨어 라이브러리의 것입니다</translation>
    </message>
    <message>
        <source>main is the firmware&apos;s own entry point</source>
        <translation>main은 펌웨어의 시작점입니다</translation>
    </message>
    <message>
        <source>the C standard library declares it or keeps it for its own</source>
        <translation>C 표준 라이브러리가 선언하거나 스스로 쓰려고 남겨 둔 이름입니다</translation>
    </message>
</context>
<context>
    <name>ScriptRunController</name>
    <message>
        <source>the script needs more memory than is left</source>
        <translation>스크립트에 남은 메모리보다 더 많은 메모리가 필요합니다</translation>
    </message>
</context>
<context>
    <name>SettingsFile</name>
    <message>
        <source>is a symbolic link, which is not followed</source>
        <translation>심볼릭 링크이며 따라가지 않습니다</translation>
    </message>
    <message>
        <source>is not a folder</source>
        <translation>폴더가 아닙니다</translation>
    </message>
    <message>
        <source>Settings %1 are read-only: read, but what this run changes is not kept.</source>
        <translation>설정 %1은(는) 읽기 전용입니다: 읽었지만 이번 실행에서 바꾼 것은 저장하지 않습니다.</translation>
    </message>
    <message>
        <source>Settings not written: %1</source>
        <translation>설정을 쓰지 않았습니다: %1</translation>
    </message>
    <message>
        <source>Settings not written: %1 %2</source>
        <translation>설정을 쓰지 않았습니다: %1은(는) %2</translation>
    </message>
    <message>
        <source>Settings not written: %1 cannot be made</source>
        <translation>설정을 쓰지 않았습니다: %1을(를) 만들 수 없습니다</translation>
    </message>
    <message>
        <source>Settings not read: %1 %2; the panel runs on its defaults.</source>
        <translation>설정을 읽지 않았습니다: %1은(는) %2; 패널은 기본값으로 실행합니다.</translation>
    </message>
</context>
<context>
    <name>velno</name>
    <message>
        <source>Sends one command of the panel: NAME is its two code letters or its button caption, in
any case (velno send LINE 30 10 300 200, velno send LI 30 10 300 200, velno send CL 0,
velno send &quot;LINE TO&quot; 5 6, velno send PRINT &quot;TARVIMO VELNO&quot;). Numbers follow the
panel&apos;s field rules; a bad argument is named with its valid range and nothing is sent.
The text of PRINT, GPRINT and DPRINT takes the escapes \r \n \t \\ and \xHH.
</source>
        <translation>패널의 명령 하나를 보냅니다: NAME은 두 글자 코드나 버튼 캡션이며 대소문자를
가리지 않습니다 (velno send LINE 30 10 300 200, velno send LI 30 10 300 200, velno send CL 0,
velno send &quot;LINE TO&quot; 5 6, velno send PRINT &quot;TARVIMO VELNO&quot;). 숫자는 패널의 입력란
규칙을 따릅니다; 잘못된 인수는 유효 범위와 함께 알려 주며 아무것도 보내지 않습니다.
PRINT, GPRINT, DPRINT의 텍스트는 \r \n \t \\ 와 \xHH 이스케이프를 받습니다.
</translation>
    </message>
    <message>
        <source>Lists every command send takes: its two code letters, its button caption and its
arguments in order, each with its kind and valid range. velno send NAME --help shows
one of them.
</source>
        <translation>send가 받는 모든 명령을 나열합니다: 두 글자 코드, 버튼 캡션, 그리고 인수를
차례대로 종류와 유효 범위와 함께 보여 줍니다. velno send NAME --help는 그중
하나를 보여 줍니다.
</translation>
    </message>
    <message>
        <source>Asks the module for its identification (GetID) and prints the character the
panel shows, byte 1 of the answer, and the whole answer in hexadecimal.
</source>
        <translation>모듈에 식별 정보(GetID)를 묻고, 패널이 보여 주는 문자(응답의 1번 바이트)와
응답 전체를 16진수로 출력합니다.
</translation>
    </message>
    <message>
        <source>Asks the module for the free space of its receive buffer (Read Buffer Free) and prints it.
</source>
        <translation>모듈에 수신 버퍼의 남은 공간(Read Buffer Free)을 묻고 출력합니다.
</translation>
    </message>
    <message>
        <source>BMP Direct Print: sends ESC &quot;BD&quot;, X, Y and the layer, then every byte of FILE.
FILE must be a regular file of at most 1 MiB (1048576 bytes); a FIFO, a device, a
link or a larger file is refused before anything is sent. A file that is not a one-bit
BMP (the module will not draw it) is refused with exit status 2, naming why, unless
--raw is given.
</source>
        <translation>BMP Direct Print: ESC &quot;BD&quot;, X, Y, 레이어를 보낸 다음 FILE의 모든 바이트를 보냅니다.
FILE은 1 MiB(1048576바이트) 이하의 일반 파일이어야 합니다; FIFO, 장치, 링크나 더 큰
파일은 아무것도 보내기 전에 거부합니다. 1비트 BMP가 아닌 파일(모듈이 그리지 못함)은
--raw가 없으면 이유를 밝히고 종료 상태 2로 거부합니다.
</translation>
    </message>
    <message>
        <source>Builds DIR&apos;s &quot;BmpImage.Rom&quot; as the BMP page does (the same lines as velno-rom build)
or takes a built file, then downloads it into the module&apos;s flash. A terminal shows a
progress bar (pages, percent, the rate once measured, the time left at the line&apos;s
rate), anything else gets plain progress lines. The outcome is told in the panel&apos;s words. Ctrl-C stops it between two
pages and tells how many reached the module.
</source>
        <translation>BMP 페이지처럼 DIR의 &quot;BmpImage.Rom&quot;을 만들거나(velno-rom build와 같은 줄들) 이미
만든 파일을 받아 모듈의 플래시로 다운로드합니다. 터미널에는 진행 막대(페이지,
퍼센트, 측정된 뒤의 속도, 회선 속도로 계산한 남은 시간)가, 그 밖에는 단순한 진행
줄이 나옵니다. 결과는 패널의 말로 알립니다. Ctrl-C는 두 페이지 사이에서 멈추고
몇 페이지가 모듈에 갔는지 알려 줍니다.
</translation>
    </message>
    <message>
        <source>Writes the script as C for a microcontroller: a function velno_status NAME(velno_dev *dev)
that makes the same calls of the firmware library (firmware/src/velno.c): a wait becomes
velno_wait, baud velno_change_baud, download DIR an embedded image ROM and
velno_download_P, print-bmp an embedded file. Nothing is sent.
</source>
        <translation>스크립트를 마이크로컨트롤러용 C로 씁니다: 펌웨어 라이브러리(firmware/src/velno.c)를 같은
순서로 부르는 함수 velno_status NAME(velno_dev *dev)입니다. wait는 velno_wait,
baud는 velno_change_baud, download DIR은 내장된 이미지 ROM과 velno_download_P,
print-bmp는 내장된 파일이 됩니다. 아무것도 보내지 않습니다.
</translation>
    </message>
    <message>
        <source>Runs one of the panel&apos;s demonstrations, paced as in the panel. NAME is its caption or
one of text1, text2, text3, line, box, circle, ellipse.
</source>
        <translation>패널의 데모 하나를 패널과 같은 속도로 실행합니다. NAME은 그 캡션이나 text1, text2,
text3, line, box, circle, ellipse 중 하나입니다.
</translation>
    </message>
    <message>
        <source>Usage: {usage}</source>
        <translation>사용법: {usage}</translation>
    </message>
    <message>
        <source>Options of {command}:</source>
        <translation>{command}의 옵션:</translation>
    </message>
    <message>
        <source>Try &apos;velno --help&apos;.</source>
        <translation>&apos;velno --help&apos;를 실행해 보십시오.</translation>
    </message>
    <message>
        <source>unknown option {option}</source>
        <translation>알 수 없는 옵션 {option}</translation>
    </message>
    <message>
        <source>{option} needs a value</source>
        <translation>{option}에는 값이 필요합니다</translation>
    </message>
    <message>
        <source>--port: expected a port name, got &apos;&apos;</source>
        <translation>--port: 포트 이름이 필요한데 &apos;&apos;입니다</translation>
    </message>
    <message>
        <source>--port: {port} is given twice</source>
        <translation>--port: {port}이(가) 두 번 주어졌습니다</translation>
    </message>
    <message>
        <source>--baud: expected a rate in bits per second, got {value}</source>
        <translation>--baud: 초당 비트 수로 된 속도가 필요한데 {value}입니다</translation>
    </message>
    <message>
        <source>--timeout: expected a time in milliseconds from 1 to {longest}, got {value}</source>
        <translation>--timeout: 1부터 {longest}까지의 밀리초 시간이 필요한데 {value}입니다</translation>
    </message>
    <message>
        <source>no command given</source>
        <translation>명령이 주어지지 않았습니다</translation>
    </message>
    <message>
        <source>unknown command {command}</source>
        <translation>알 수 없는 명령 {command}</translation>
    </message>
    <message>
        <source>send: unknown command {command}: velno commands lists them</source>
        <translation>send: 알 수 없는 명령 {command}: velno commands가 명령들을 나열합니다</translation>
    </message>
    <message>
        <source>commands takes no argument</source>
        <translation>commands는 인수를 받지 않습니다</translation>
    </message>
    <message>
        <source>export-c takes a script, -o and the C file to write</source>
        <translation>export-c는 스크립트, -o, 그리고 쓸 C 파일을 받습니다</translation>
    </message>
    <message>
        <source>{command} takes {what}</source>
        <translation>{command} 사용법: {what}</translation>
    </message>
    <message>
        <source>no argument</source>
        <translation>인수 없음</translation>
    </message>
    <message>
        <source>one rate</source>
        <translation>속도 하나</translation>
    </message>
    <message>
        <source>one file</source>
        <translation>파일 하나</translation>
    </message>
    <message>
        <source>one folder or .Rom file</source>
        <translation>폴더 하나 또는 .Rom 파일 하나</translation>
    </message>
    <message>
        <source>one script</source>
        <translation>스크립트 하나</translation>
    </message>
    <message>
        <source>expected text1, text2, text3, line, box, circle or ellipse (or the button&apos;s caption), got {value}</source>
        <translation>text1, text2, text3, line, box, circle 또는 ellipse(또는 버튼의 캡션)가 필요한데 {value}입니다</translation>
    </message>
    <message>
        <source>Runs a command script: one command a line, by code letters or caption with its
arguments as for send, strings in double quotes (escapes \&quot; \\ \r \n \t \xHH),
# comments, and the steps wait 250ms, baud 115200, download DIR, print-bmp FILE X Y
LAYER (relative paths from the script&apos;s folder), bytes 1B 43 4C 00 (read as send-bytes
reads its words). The whole script is read first: an error names FILE:LINE:COLUMN and
what was expected, and nothing is sent. SCRIPT must be
a regular file of at most 16 MiB (16777216 bytes); print-bmp files are sent as they
are, at most 1 MiB each. With - the script is read from standard input (relative paths
from the current folder). Ctrl-C stops it after the step on the line and exits with 130.
</source>
        <translation>명령 스크립트를 실행합니다: 한 줄에 명령 하나, send처럼 코드 글자나 캡션과 인수,
큰따옴표 안의 문자열(이스케이프 \&quot; \\ \r \n \t \xHH), # 주석, 그리고 wait 250ms,
baud 115200, download DIR, print-bmp FILE X Y LAYER 단계(상대 경로는 스크립트의
폴더 기준), bytes 1B 43 4C 00 단계(send-bytes와 같이 읽음). 스크립트 전체를 먼저
읽습니다: 오류는 FILE:LINE:COLUMN과 기대한 것을 알려 주며 아무것도 보내지 않습니다.
SCRIPT는 16 MiB(16777216바이트) 이하의 일반 파일이어야 하고, print-bmp 파일은 각각
1 MiB까지 그대로 보냅니다. - 이면 표준 입력에서 스크립트를 읽습니다(상대 경로는 현재
폴더 기준). Ctrl-C는 회선 위의 단계 다음에 멈추고 130으로 끝납니다.
</translation>
    </message>
    <message>
        <source>send-bytes takes the bytes to send</source>
        <translation>send-bytes에는 보낼 바이트가 필요합니다</translation>
    </message>
    <message>
        <source>Tells the module to change its rate (ESC &quot;RS&quot; with the rate&apos;s option number), then
switches the PC side, as the System page does.
RATE is one of {rates}.
</source>
        <translation>모듈에 속도를 바꾸라고 알린 뒤(ESC &quot;RS&quot;와 속도의 옵션 번호) System 페이지처럼
PC 쪽을 바꿉니다.
RATE는 {rates} 중 하나입니다.
</translation>
    </message>
    <message>
        <source>expected a rate: {rates}, got {value}</source>
        <translation>속도가 필요합니다: {rates} 중 하나인데 {value}입니다</translation>
    </message>
    <message>
        <source> or </source>
        <translation> 또는 </translation>
    </message>
    <message>
        <source>unknown option {option}; an argument that begins with - goes after --</source>
        <translation>알 수 없는 옵션 {option}; -로 시작하는 인수는 -- 뒤에 씁니다</translation>
    </message>
    <message>
        <source>{option} takes no value</source>
        <translation>{option}은(는) 값을 받지 않습니다</translation>
    </message>
    <message>
        <source>{option} needs a value; an argument that begins with - goes after --</source>
        <translation>{option}에는 값이 필요합니다; -로 시작하는 인수는 -- 뒤에 씁니다</translation>
    </message>
    <message>
        <source>byte</source>
        <translation>바이트</translation>
    </message>
    <message>
        <source>word</source>
        <translation>워드</translation>
    </message>
    <message>
        <source>signed offset</source>
        <translation>부호 있는 오프셋</translation>
    </message>
    <message>
        <source>flag</source>
        <translation>플래그</translation>
    </message>
    <message>
        <source>contrast</source>
        <translation>콘트라스트</translation>
    </message>
    <message>
        <source>TEXT (its bytes; escapes \r \n \t \\ \xHH)</source>
        <translation>TEXT (텍스트의 바이트 그대로; 이스케이프 \r \n \t \\ \xHH)</translation>
    </message>
    <message>
        <source>{arguments}; sent by velno print-bmp FILE --x X --y Y --layer LAYER</source>
        <translation>{arguments}; velno print-bmp FILE --x X --y Y --layer LAYER로 보냅니다</translation>
    </message>
    <message>
        <source>sent by velno download DIR|FILE.Rom</source>
        <translation>velno download DIR|FILE.Rom으로 보냅니다</translation>
    </message>
    <message>
        <source>none</source>
        <translation>없음</translation>
    </message>
    <message>
        <source>CODE</source>
        <translation>코드</translation>
    </message>
    <message>
        <source>CAPTION</source>
        <translation>캡션</translation>
    </message>
    <message>
        <source>ARGUMENTS (name kind min..max)</source>
        <translation>인수 (이름 종류 최소..최대)</translation>
    </message>
    <message>
        <source>velno send NAME ARG... sends one: NAME is the code or the caption, in any case.
A byte and a flag take one byte on the line, a word, a signed offset and a contrast
two, low byte first. velno send-bytes 1B 43 4C 00 sends bytes as they stand.
</source>
        <translation>velno send NAME ARG...는 명령 하나를 보냅니다: NAME은 코드나 캡션이며 대소문자를 가리지
않습니다. 회선에서 바이트와 플래그는 1바이트, 워드, 부호 있는 오프셋과 콘트라스트는
2바이트를 차지하며 하위 바이트가 먼저입니다. velno send-bytes 1B 43 4C 00은 바이트를
그대로 보냅니다.
</translation>
    </message>
    <message>
        <source>Arguments: {arguments}</source>
        <translation>인수: {arguments}</translation>
    </message>
    <message>
        <source>On the line: ESC &quot;{code}&quot; and the arguments, {length} bytes in all.</source>
        <translation>회선으로 보내는 바이트: ESC &quot;{code}&quot; 다음에 인수, 모두 {length}바이트입니다.</translation>
    </message>
    <message>
        <source>On the line: the text&apos;s bytes alone.</source>
        <translation>회선으로 보내는 바이트: 텍스트의 바이트뿐입니다.</translation>
    </message>
    <message>
        <source>On the line: ESC &quot;{code}&quot;, the text&apos;s bytes and a 0 byte.</source>
        <translation>회선으로 보내는 바이트: ESC &quot;{code}&quot;, 텍스트의 바이트, 그리고 0 바이트 하나입니다.</translation>
    </message>
    <message>
        <source>On the line: the byte {byte} alone.</source>
        <translation>회선으로 보내는 바이트: 바이트 {byte} 하나뿐입니다.</translation>
    </message>
    <message>
        <source>On the line: ESC &quot;{code}&quot;, the arguments, then every byte of the file.</source>
        <translation>회선으로 보내는 바이트: ESC &quot;{code}&quot;, 인수, 그다음 파일의 모든 바이트입니다.</translation>
    </message>
    <message>
        <source>On the line: the flash download&apos;s request, page count and pages.</source>
        <translation>회선으로 보내는 바이트: 플래시 다운로드 요청, 페이지 수, 그리고 페이지들입니다.</translation>
    </message>
    <message>
        <source>{port} is not a serial port</source>
        <translation>{port}은(는) 시리얼 포트가 아닙니다</translation>
    </message>
    <message>
        <source>&apos;{entry}&apos;: column {column}: {why}</source>
        <translation>&apos;{entry}&apos;: {column}열: {why}</translation>
    </message>
    <message>
        <source>{port}  done  {seconds} s</source>
        <translation>{port}  완료  {seconds}초</translation>
    </message>
    <message>
        <source>{port}  failed ({status}): {why}  {seconds} s</source>
        <translation>{port}  실패 ({status}): {why}  {seconds}초</translation>
    </message>
    <message>
        <source>{option} belongs to {command}</source>
        <translation>{option}은(는) {command}의 옵션입니다</translation>
    </message>
    <message>
        <source>only {commands} take several --port</source>
        <translation>{commands}만 --port를 여러 개 받습니다</translation>
    </message>
    <message>
        <source>send one command of the panel</source>
        <translation>패널의 명령 하나를 보냅니다</translation>
    </message>
    <message>
        <source>may be given several times: the command goes to every port</source>
        <translation>여러 번 줄 수 있습니다: 명령이 모든 포트로 갑니다</translation>
    </message>
    <message>
        <source>send bytes as they stand: hex (1B 43 4C 00) or &quot;text&quot;</source>
        <translation>바이트를 그대로 보냅니다: 16진수(1B 43 4C 00) 또는 &quot;텍스트&quot;</translation>
    </message>
    <message>
        <source>may be given several times: the bytes go to every port</source>
        <translation>여러 번 줄 수 있습니다: 바이트가 모든 포트로 갑니다</translation>
    </message>
    <message>
        <source>list the commands send takes, with their arguments</source>
        <translation>send가 받는 명령과 그 인수를 나열합니다</translation>
    </message>
    <message>
        <source>ask for the module&apos;s identification (GetID)</source>
        <translation>모듈의 식별 정보(GetID)를 묻습니다</translation>
    </message>
    <message>
        <source>ask for the free space of its receive buffer</source>
        <translation>수신 버퍼의 남은 공간을 묻습니다</translation>
    </message>
    <message>
        <source>tell the module a new rate, then switch the PC side</source>
        <translation>모듈에 새 속도를 알린 뒤 PC 쪽을 바꿉니다</translation>
    </message>
    <message>
        <source>BMP Direct Print of a file</source>
        <translation>파일의 BMP Direct Print</translation>
    </message>
    <message>
        <source>build the image ROM and flash it</source>
        <translation>이미지 ROM을 만들어 플래시에 씁니다</translation>
    </message>
    <message>
        <source>may be given several times: every module is flashed at once, and one line per port sums up the outcome</source>
        <translation>여러 번 줄 수 있습니다: 모든 모듈에 한꺼번에 쓰고, 포트마다 한 줄로 결과를 요약합니다</translation>
    </message>
    <message>
        <source>run a command script (-: from standard input)</source>
        <translation>명령 스크립트를 실행합니다 (-: 표준 입력에서)</translation>
    </message>
    <message>
        <source>may be given several times: the script runs on every port at once</source>
        <translation>여러 번 줄 수 있습니다: 스크립트가 모든 포트에서 한꺼번에 실행됩니다</translation>
    </message>
    <message>
        <source>run one of the seven demonstrations</source>
        <translation>일곱 데모 중 하나를 실행합니다</translation>
    </message>
    <message>
        <source>write the script as C for the firmware library</source>
        <translation>스크립트를 펌웨어 라이브러리용 C로 씁니다</translation>
    </message>
    <message>
        <source>Options:</source>
        <translation>옵션:</translation>
    </message>
    <message>
        <source>Usage: velno [OPTIONS] COMMAND [ARGUMENTS]</source>
        <translation>사용법: velno [OPTIONS] COMMAND [ARGUMENTS]</translation>
    </message>
    <message>
        <source>Drives the VELNO serial graphic LCD module without the panel&apos;s window.</source>
        <translation>패널의 창 없이 VELNO 시리얼 그래픽 LCD 모듈을 다룹니다.</translation>
    </message>
    <message>
        <source>Commands:</source>
        <translation>명령:</translation>
    </message>
    <message>
        <source>--port may be given several times for {commands}.</source>
        <translation>{commands}에는 --port를 여러 번 줄 수 있습니다.</translation>
    </message>
    <message>
        <source>velno COMMAND --help describes one command, velno send NAME --help one command of the module.</source>
        <translation>velno COMMAND --help는 명령 하나를, velno send NAME --help는 모듈의 명령 하나를 설명합니다.</translation>
    </message>
    <message>
        <source>the serial port (default: the platform&apos;s first, /dev/ttyS0 or COM1)</source>
        <translation>시리얼 포트 (기본값: 플랫폼의 첫 포트, /dev/ttyS0 또는 COM1)</translation>
    </message>
    <message>
        <source>X, 0 to 32767 (default 0)</source>
        <translation>X, 0부터 32767까지 (기본값 0)</translation>
    </message>
    <message>
        <source>Y, 0 to 32767 (default 0)</source>
        <translation>Y, 0부터 32767까지 (기본값 0)</translation>
    </message>
    <message>
        <source>layer, 0 to 255 (default 2)</source>
        <translation>레이어, 0부터 255까지 (기본값 2)</translation>
    </message>
    <message>
        <source>send FILE as it is, whatever it holds</source>
        <translation>FILE을 무엇이 들었든 그대로 보냅니다</translation>
    </message>
    <message>
        <source>the C file to write</source>
        <translation>쓸 C 파일</translation>
    </message>
    <message>
        <source>this text</source>
        <translation>이 도움말</translation>
    </message>
    <message>
        <source>how long the module may take to answer, 1 to {longest-ms} (an hour); default {reply-ms}, as in the panel; erasing the flash may take {erase-factor} times as long</source>
        <translation>모듈의 응답을 기다리는 시간, 1부터 {longest-ms}(1시간)까지; 기본값은 패널과 같은 {reply-ms}; 플래시 지우기는 {erase-factor}배까지 걸릴 수 있습니다</translation>
    </message>
    <message>
        <source>unknown option {option}; did you mean {near}?</source>
        <translation>알 수 없는 옵션 {option}; {near}을(를) 말씀하신 건가요?</translation>
    </message>
    <message>
        <source>unknown command {command}; did you mean {near}?</source>
        <translation>알 수 없는 명령 {command}; {near}을(를) 말씀하신 건가요?</translation>
    </message>
    <message>
        <source>velno: using {port} (no --port given)</source>
        <translation>velno: {port}를 씁니다 (--port가 주어지지 않음)</translation>
    </message>
    <message>
        <source>only errors: nothing on standard output but the answers asked for</source>
        <translation>오류만: 요청한 응답 외에는 표준 출력에 아무것도 쓰지 않습니다</translation>
    </message>
    <message>
        <source>on standard error, the port and line settings used and every packet sent and every answer, as hex with its time</source>
        <translation>표준 오류에 사용한 포트와 회선 설정, 보낸 모든 패킷과 모든 응답을 시각과 함께 16진수로 씁니다</translation>
    </message>
    <message>
        <source>{pages}/{count} pages {percent}%</source>
        <translation>{pages}/{count} 페이지 {percent}%</translation>
    </message>
    <message>
        <source>  {rate} kB/s  {left} left</source>
        <translation>  {rate} kB/s  {left} 남음</translation>
    </message>
    <message>
        <source>Sends bytes as they stand, whatever command they make, as the traffic monitor&apos;s
&quot;Send bytes&quot; line does: hex, two digits a byte (velno send-bytes 1B 43 4C 00, or
1B434C00), or text in double quotes with the escapes \xHH \r \n \t \\ and \&quot;
(velno send-bytes &apos;&quot;AT\r\n&quot;&apos;), in any mix; text outside ASCII goes out in code
page 949. The words are joined by one blank. Any other word (4G, 0x1B, -1) and any
malformed one (an odd number of hex digits, \x without two hex digits) is named
with its column, nothing is sent and velno exits with 2.
</source>
        <translation>바이트를 어떤 명령이 되든 그대로 보냅니다. 통신 모니터의 &quot;Send bytes&quot; 줄과 같습니다:
16진수는 바이트마다 두 자리 (velno send-bytes 1B 43 4C 00 또는 1B434C00), 텍스트는
큰따옴표 안에 쓰고 이스케이프 \xHH \r \n \t \\ \&quot;를 씁니다
(velno send-bytes &apos;&quot;AT\r\n&quot;&apos;). 둘을 섞어 쓸 수 있고, ASCII 밖의 텍스트는 코드
페이지 949로 보냅니다. 단어들은 공백 하나로 이어집니다. 그 밖의 단어(4G, 0x1B, -1)나 잘못된
단어(홀수 개의 16진 숫자, 16진 숫자 두 개가 없는 \x)는 그 열을 알려 주며, 아무것도 보내지 않고
velno는 2로 끝납니다.
</translation>
    </message>
    <message>
        <source>standard input could not be read</source>
        <translation>표준 입력을 읽을 수 없습니다</translation>
    </message>
    <message>
        <source>decode reads a file, not a port</source>
        <translation>decode는 포트가 아니라 파일을 읽습니다</translation>
    </message>
    <message>
        <source>decode takes one file or -</source>
        <translation>decode에는 파일 하나 또는 -가 필요합니다</translation>
    </message>
    <message>
        <source>the line runs at {rate} baud ({discarded} bytes read at other rates)</source>
        <translation>회선은 {rate} baud로 동작합니다 (다른 속도에서 읽은 {discarded}바이트)</translation>
    </message>
    <message>
        <source>listen takes no argument</source>
        <translation>listen은 인수를 받지 않습니다</translation>
    </message>
    <message>
        <source>--answers: expected a port name, got &apos;&apos;</source>
        <translation>--answers: 포트 이름이 필요한데 &apos;&apos;입니다</translation>
    </message>
    <message>
        <source>--for: expected a time such as 250ms or 10s, at most 86400s (a day), got {value}</source>
        <translation>--for: 250ms나 10s 같은 시간(최대 86400s, 하루)이 필요한데 {value}입니다</translation>
    </message>
    <message>
        <source>cannot write the log: {reason}</source>
        <translation>기록을 쓸 수 없습니다: {reason}</translation>
    </message>
    <message>
        <source>cannot write the log {file}</source>
        <translation>기록 {file}을(를) 쓸 수 없습니다</translation>
    </message>
    <message>
        <source>cannot write the screenshot: {reason}</source>
        <translation>스크린샷을 쓸 수 없습니다: {reason}</translation>
    </message>
    <message>
        <source>cannot encode the screenshot</source>
        <translation>스크린샷을 인코딩할 수 없습니다</translation>
    </message>
    <message>
        <source>decode a line another device drives, writing nothing</source>
        <translation>다른 장치가 구동하는 회선을 아무것도 쓰지 않고 해독합니다</translation>
    </message>
    <message>
        <source>Listens to a line another device drives (a second adapter&apos;s receive pin on your
board&apos;s transmit line): the port is opened for reading only, so that nothing can be
written to it. Every command is one row: the time, the command, its fields and its
bytes in the traffic monitor&apos;s words; bytes the module ignores are rows of their own.
A virtual module takes the same bytes and follows a rate change as the module does.
--baud auto finds the rate from the first bytes: the one at which they decode as
commands. It ends at Ctrl-C (status 130), after --for, or when the port closes.
</source>
        <translation>다른 장치가 구동하는 회선을 엿듣습니다(두 번째 어댑터의 수신 핀을 보드의 송신선에
연결): 포트는 읽기 전용으로 열리므로 아무것도 쓸 수 없습니다. 명령마다 한 줄로,
시각, 명령, 그 필드와 바이트를 트래픽 모니터의 말로 보여 줍니다. 모듈이 무시하는
바이트는 따로 한 줄이 됩니다. 가상 모듈이 같은 바이트를 받고, 모듈처럼 속도 변경을
따릅니다. --baud auto는 처음 바이트들이 명령으로 해독되는 속도를 찾습니다.
Ctrl-C(상태 130), --for의 시간, 또는 포트가 닫히면 끝납니다.
</translation>
    </message>
    <message>
        <source>decode a raw capture of the line</source>
        <translation>회선의 원시 캡처를 해독합니다</translation>
    </message>
    <message>
        <source>Reads a raw capture of the line to the module (the bytes as a serial tool saved them;
- reads standard input) as velno listen reads a port: one row per command, with where
it begins in the file (in bytes), the command, its fields and its bytes in the traffic
monitor&apos;s words; bytes the module ignores are rows of their own. A virtual module
takes the same bytes. FILE must be a regular file of at most 1 GiB. Nothing is sent.
</source>
        <translation>모듈로 가는 회선의 원시 캡처(시리얼 도구가 저장한 바이트 그대로; -는 표준 입력)를
velno listen이 포트를 읽듯이 읽습니다: 명령마다 한 줄로, 파일에서 시작하는 위치(바이트),
명령, 그 필드와 바이트를 트래픽 모니터의 말로 보여 줍니다. 모듈이 무시하는 바이트는
따로 한 줄이 됩니다. 가상 모듈이 같은 바이트를 받습니다. FILE은 1 GiB 이하의 일반
파일이어야 합니다. 아무것도 보내지 않습니다.
</translation>
    </message>
    <message>
        <source>a second port on the module&apos;s transmit line: its answers among the rows</source>
        <translation>모듈의 송신선에 연결한 두 번째 포트: 그 응답을 줄 사이에 보여 줍니다</translation>
    </message>
    <message>
        <source>end after this long (250ms, 10s; at most 86400s)</source>
        <translation>이 시간이 지나면 끝납니다 (250ms, 10s; 최대 86400s)</translation>
    </message>
    <message>
        <source>at the end, the virtual module&apos;s screen as a 320 x 240 PNG</source>
        <translation>끝날 때 가상 모듈의 화면을 320 x 240 PNG로 씁니다</translation>
    </message>
    <message>
        <source>the rows, also written into FILE as they come</source>
        <translation>줄들을 나오는 대로 FILE에도 씁니다</translation>
    </message>
    <message>
        <source>out of memory; nothing more was done</source>
        <translation>메모리가 부족합니다; 더 이상 아무것도 하지 않았습니다</translation>
    </message>
    <message>
        <source>find the rate the module answers at</source>
        <translation>모듈이 응답하는 속도를 찾습니다</translation>
    </message>
    <message>
        <source>the PC side&apos;s starting rate (default 19200), 8 data bits, no parity, 1 stop bit; auto: the rate the module answers GetID at (see detect)</source>
        <translation>PC 쪽의 시작 속도 (기본값 19200), 데이터 8비트, 패리티 없음, 정지 1비트; auto: 모듈이 GetID에 응답하는 속도 (detect 참고)</translation>
    </message>
    <message>
        <source>Sends GetID at each rate of the rate table, 19200 first, then the others from the
fastest down, and prints the rate at which the module answers; exit status 1 when
it answers at none. --baud auto does the same before any other command.
</source>
        <translation>속도 표의 각 속도로 GetID를 보냅니다. 19200을 먼저, 그다음 나머지를 빠른 것부터
보내고, 모듈이 응답한 속도를 출력합니다. 어느 속도에서도 응답하지 않으면 종료 상태는
1입니다. --baud auto는 다른 명령 앞에서 같은 일을 합니다.
</translation>
    </message>
    <message>
        <source>may be given several times: each port is searched on its own</source>
        <translation>여러 번 줄 수 있음: 포트마다 따로 찾음</translation>
    </message>
    <message>
        <source>the program&apos;s version and the Qt version</source>
        <translation>프로그램의 버전과 Qt 버전</translation>
    </message>
    <message>
        <source>another name of {caption}</source>
        <translation>{caption}의 다른 이름</translation>
    </message>
    <message>
        <source>With several ports, the highest status of any port.
</source>
        <translation>포트가 여럿이면 어느 포트의 상태든 가장 높은 것입니다.
</translation>
    </message>
    <message>
        <source>at 115200: the module and the PC side switch there, GetID checks the module followed, and both switch back after</source>
        <translation>115200으로: 모듈과 PC 쪽이 그 속도로 바꾸고, GetID로 모듈이 따라왔는지 확인하며, 끝나면 둘 다 원래대로 돌아감</translation>
    </message>
    <message>
        <source>--pace takes buffer</source>
        <translation>--pace에는 buffer가 필요함</translation>
    </message>
    <message>
        <source>send no more than the module&apos;s receive buffer has room for: Read Buffer Free is asked whenever the bytes sent since its last answer reach the room it answered</source>
        <translation>모듈의 수신 버퍼에 들어갈 만큼만 보냄: 마지막 답 이후 보낸 바이트가 그 답의 여유 공간에 이르면 Read Buffer Free를 다시 물음</translation>
    </message>
    <message>
        <source>--baud: a line runs at {lowest} to {highest} bits per second, not {value}</source>
        <translation>--baud: 회선은 초당 {lowest}에서 {highest} 비트로 동작하며 {value}은(는) 아닙니다</translation>
    </message>
</context>
<context>
    <name>velno-rom</name>
    <message>
        <source>Try &apos;velno-rom convert --help&apos;.</source>
        <translation>&apos;velno-rom convert --help&apos;를 실행해 보십시오.</translation>
    </message>
    <message>
        <source>-o needs a folder</source>
        <translation>-o에는 폴더가 필요합니다</translation>
    </message>
    <message>
        <source>--size takes WxH, W 1..320 and H 1..240</source>
        <translation>--size에는 WxH가 필요합니다 (W 1..320, H 1..240)</translation>
    </message>
    <message>
        <source>{option} takes a number from {low} to {high}</source>
        <translation>{option}에는 {low}부터 {high}까지의 숫자가 필요합니다</translation>
    </message>
    <message>
        <source>--dither takes none, floyd-steinberg, atkinson, bayer4 or bayer8</source>
        <translation>--dither에는 none, floyd-steinberg, atkinson, bayer4, bayer8 중 하나가 필요합니다</translation>
    </message>
    <message>
        <source>--background takes white or black</source>
        <translation>--background에는 white 또는 black이 필요합니다</translation>
    </message>
    <message>
        <source>unknown option &apos;{option}&apos;</source>
        <translation>알 수 없는 옵션 &apos;{option}&apos;</translation>
    </message>
    <message>
        <source>no picture given</source>
        <translation>그림이 주어지지 않았습니다</translation>
    </message>
    <message>
        <source>no output folder given (-o DIR)</source>
        <translation>출력 폴더가 주어지지 않았습니다 (-o DIR)</translation>
    </message>
    <message>
        <source>cannot make the folder {folder}</source>
        <translation>폴더 {folder}을(를) 만들 수 없습니다</translation>
    </message>
    <message>
        <source>{input}: would be written to {target}, which {first} was just converted to</source>
        <translation>{input}: {target}에 쓰게 되는데, 방금 {first}을(를) 그 파일로 바꿨습니다</translation>
    </message>
    <message>
        <source>{input}: {target} already exists (--force replaces it)</source>
        <translation>{input}: {target}이(가) 이미 있습니다 (--force로 바꿀 수 있습니다)</translation>
    </message>
    <message>
        <source>{file}: {size} bytes; an image ROM file is at most {most} bytes, and files over {limit} bytes are not read</source>
        <translation>{file}: {size}바이트; 이미지 ROM 파일은 {most}바이트 이하이며, {limit}바이트가 넘는 파일은 읽지 않습니다</translation>
    </message>
    <message>
        <source>{file}: more than {limit} bytes; an image ROM file is at most {most} bytes, and files over {limit} bytes are not read</source>
        <translation>{file}: {limit}바이트 초과; 이미지 ROM 파일은 {most}바이트 이하이며, {limit}바이트가 넘는 파일은 읽지 않습니다</translation>
    </message>
    <message>
        <source>{file}: is a folder; an image ROM must be a file</source>
        <translation>{file}: 폴더입니다; 이미지 ROM은 파일이어야 합니다</translation>
    </message>
    <message>
        <source>{file}: is not a regular file (a device, a FIFO or a socket); an image ROM must be a file</source>
        <translation>{file}: 일반 파일이 아닙니다(장치, FIFO 또는 소켓); 이미지 ROM은 파일이어야 합니다</translation>
    </message>
    <message>
        <source>cannot read {file}: {reason}</source>
        <translation>{file}을(를) 읽을 수 없습니다: {reason}</translation>
    </message>
    <message>
        <source>cannot open {file}: {reason}</source>
        <translation>{file}을(를) 열 수 없습니다: {reason}</translation>
    </message>
    <message>
        <source>{folder}: no such folder</source>
        <translation>{folder}: 그런 폴더가 없습니다</translation>
    </message>
    <message>
        <source>{folder}: not a folder</source>
        <translation>{folder}: 폴더가 아닙니다</translation>
    </message>
    <message>
        <source>passed over {file}: {reason}</source>
        <translation>{file} 건너뜀: {reason}</translation>
    </message>
    <message>
        <source>{file}: {bits} bits per pixel: added as it is</source>
        <translation>{file}: 픽셀당 {bits}비트: 그대로 추가함</translation>
    </message>
    <message>
        <source>{file} was not replaced</source>
        <translation>{file}은(는) 바뀌지 않았습니다</translation>
    </message>
    <message>
        <source>the records take {size} bytes; the module&apos;s flash takes at most {most}, so the panel will not download this file</source>
        <translation>레코드가 {size}바이트를 차지합니다; 모듈의 플래시는 최대 {most}바이트이므로 패널은 이 파일을 다운로드하지 않습니다</translation>
    </message>
    <message>
        <source>number  offset  width  height  pixel bytes</source>
        <translation>  번호  오프셋   너비    높이  픽셀 바이트</translation>
    </message>
    <message>
        <source>{file}: broken chain: {reason}</source>
        <translation>{file}: 체인이 깨졌습니다: {reason}</translation>
    </message>
    <message>
        <source>end marker at byte {offset}, {count} image(s)</source>
        <translation>끝 표시는 {offset}바이트 위치, 이미지 {count}개</translation>
    </message>
    <message>
        <source>an image of {width} x {height} pixels has nothing to draw</source>
        <translation>{width} x {height} 픽셀 이미지에는 그릴 것이 없습니다</translation>
    </message>
    <message>
        <source>holds {bytes} pixel bytes, a 1-bit image of {width} x {height} needs {needed}</source>
        <translation>픽셀 바이트가 {bytes}개인데, {width} x {height} 1비트 이미지에는 {needed}개가 필요합니다</translation>
    </message>
    <message>
        <source>record {number}: {reason}</source>
        <translation>레코드 {number}: {reason}</translation>
    </message>
    <message>
        <source>Try &apos;velno-rom --help&apos;.</source>
        <translation>&apos;velno-rom --help&apos;를 실행해 보십시오.</translation>
    </message>
    <message>
        <source>{file}: {size} bytes, {count} image(s)</source>
        <translation>{file}: {size}바이트, 이미지 {count}개</translation>
    </message>
    <message>
        <source>no command given</source>
        <translation>명령이 주어지지 않았습니다</translation>
    </message>
    <message>
        <source>build takes one folder</source>
        <translation>build에는 폴더 하나가 필요합니다</translation>
    </message>
    <message>
        <source>list takes one file</source>
        <translation>list에는 파일 하나가 필요합니다</translation>
    </message>
    <message>
        <source>extract takes one file and one folder</source>
        <translation>extract에는 파일 하나와 폴더 하나가 필요합니다</translation>
    </message>
    <message>
        <source>export-c takes a folder or file, -o and the C file to write</source>
        <translation>export-c에는 폴더나 파일, -o, 그리고 쓸 C 파일이 필요합니다</translation>
    </message>
    <message>
        <source>convert is not part of this build (it needs Qt)</source>
        <translation>convert는 이 빌드에 없습니다 (Qt가 필요합니다)</translation>
    </message>
    <message>
        <source>unknown command &apos;{command}&apos;</source>
        <translation>알 수 없는 명령 &apos;{command}&apos;</translation>
    </message>
    <message>
        <source>{option} takes no value</source>
        <translation>{option}은(는) 값을 받지 않습니다</translation>
    </message>
    <message>
        <source>out of memory; nothing more was done</source>
        <translation>메모리가 부족합니다; 더 이상 아무것도 하지 않았습니다</translation>
    </message>
    <message>
        <source>unknown option &apos;{option}&apos;; did you mean {near}?</source>
        <translation>알 수 없는 옵션 &apos;{option}&apos;; {near}을(를) 말씀하신 건가요?</translation>
    </message>
    <message>
        <source> or </source>
        <translation> 또는 </translation>
    </message>
    <message>
        <source>wrote {file}, {size} bytes</source>
        <translation>{file}을(를) 썼습니다, {size}바이트</translation>
    </message>
    <message>
        <source>unknown command &apos;{command}&apos;; did you mean {near}?</source>
        <translation>알 수 없는 명령 &apos;{command}&apos;; {near}을(를) 말씀하신 건가요?</translation>
    </message>
    <message>
        <source>Packs every BMP file of DIR, in the order of the panel&apos;s file list, into DIR/BmpImage.Rom and prints the lines of the status label: &quot;NAME Add..&quot; for each image, then &quot;Total Size : ...h&quot;. Files passed over are named on stderr.</source>
        <translation>DIR의 모든 BMP 파일을 패널의 파일 목록 순서로 DIR/BmpImage.Rom에 담고 상태 표시줄의 줄을 출력합니다: 이미지마다 &quot;NAME Add..&quot;, 그다음 &quot;Total Size : ...h&quot;. 건너뛴 파일은 stderr에 알립니다.</translation>
    </message>
    <message>
        <source>Prints number, offset, width, height and pixel bytes of every record of FILE and checks the chain (NextWordOffset of each record, the end marker FF FF FF FF as the last four bytes). Exit status 1 when the chain is broken.</source>
        <translation>FILE의 모든 레코드의 번호, 오프셋, 너비, 높이, 픽셀 바이트 수를 출력하고 체인(각 레코드의 NextWordOffset, 마지막 네 바이트인 끝 표시 FF FF FF FF)을 확인합니다. 체인이 깨졌으면 종료 상태는 1입니다.</translation>
    </message>
    <message>
        <source>Writes every record of FILE as DIR/NUMBER.png, read as a 1-bit BMP pixel array: rows bottom-up for a positive height, top-down for a negative one, rows padded to 4 bytes, the leftmost pixel in the most significant bit. The ROM carries no colour table, so the usual one of monochrome BMP files is assumed: bit 0 black, bit 1 white. --ones-black draws bit 1 black instead.</source>
        <translation>FILE의 모든 레코드를 1비트 BMP 픽셀 배열로 읽어 DIR/NUMBER.png로 씁니다: 높이가 양수면 행은 아래에서 위로, 음수면 위에서 아래로, 행은 4바이트 단위로 채우고, 가장 왼쪽 픽셀은 최상위 비트입니다. ROM에는 색상표가 없으므로 흑백 BMP 파일의 보통 색상표를 가정합니다: 비트 0은 검정, 비트 1은 흰색. --ones-black은 비트 1을 검정으로 그립니다.</translation>
    </message>
    <message>
        <source>Converts pictures (PNG, JPEG, GIF, BMP, SVG) into one-bit BMP files; see &apos;velno-rom convert --help&apos;.</source>
        <translation>그림(PNG, JPEG, GIF, BMP, SVG)을 1비트 BMP 파일로 바꿉니다; &apos;velno-rom convert --help&apos;를 보십시오.</translation>
    </message>
    <message>
        <source>This text.</source>
        <translation>이 설명.</translation>
    </message>
    <message>
        <source>Usage: velno-rom COMMAND ...</source>
        <translation>사용법: velno-rom COMMAND ...</translation>
    </message>
    <message>
        <source>Builds, lists and extracts &quot;BmpImage.Rom&quot;, the image ROM file that the VELNO panel downloads into the module&apos;s flash.</source>
        <translation>VELNO 패널이 모듈의 플래시로 다운로드하는 이미지 ROM 파일 &quot;BmpImage.Rom&quot;을 만들고, 나열하고, 풀어냅니다.</translation>
    </message>
    <message>
        <source>Options of every command:</source>
        <translation>모든 명령의 옵션:</translation>
    </message>
    <message>
        <source>only errors and the answers asked for</source>
        <translation>오류와 요청한 응답만</translation>
    </message>
    <message>
        <source>each file written, with its size, on stderr</source>
        <translation>쓴 파일마다 그 크기와 함께 stderr에</translation>
    </message>
    <message>
        <source>the program&apos;s version and the Qt version</source>
        <translation>프로그램의 버전과 Qt 버전</translation>
    </message>
    <message>
        <source>the folder the BMP files are written into (made if missing)</source>
        <translation>BMP 파일을 쓸 폴더 (없으면 만듭니다)</translation>
    </message>
    <message>
        <source>fit inside {width}x{height}, keeping the aspect ratio (the default)</source>
        <translation>가로세로 비율을 지키며 {width}x{height} 안에 맞춤 (기본값)</translation>
    </message>
    <message>
        <source>keep the picture&apos;s own size when it fits inside {width}x{height}</source>
        <translation>{width}x{height} 안에 들면 그림 자체의 크기를 유지</translation>
    </message>
    <message>
        <source>exactly W x H pixels (1..{width} x 1..{height})</source>
        <translation>정확히 W x H 픽셀 (1..{width} x 1..{height})</translation>
    </message>
    <message>
        <source>grey level 0..255 from which a pixel is light (default 128)</source>
        <translation>픽셀이 밝은 것으로 보는 회색 단계 0..255 (기본값 128)</translation>
    </message>
    <message>
        <source>-255..255 added to every grey level (default 0)</source>
        <translation>모든 회색 단계에 더할 값 -255..255 (기본값 0)</translation>
    </message>
    <message>
        <source>-100..100 percent more or less contrast (default 0)</source>
        <translation>대비를 -100..100 퍼센트 높이거나 낮춤 (기본값 0)</translation>
    </message>
    <message>
        <source>none, floyd-steinberg, atkinson, bayer4 or bayer8 (default none)</source>
        <translation>none, floyd-steinberg, atkinson, bayer4, bayer8 (기본값 none)</translation>
    </message>
    <message>
        <source>dark and light swapped</source>
        <translation>어두운 부분과 밝은 부분을 바꿈</translation>
    </message>
    <message>
        <source>white or black behind transparent parts (default white)</source>
        <translation>투명한 부분 뒤의 white 또는 black (기본값 white)</translation>
    </message>
    <message>
        <source>replace BMP files (or links) that already exist; a folder is never replaced</source>
        <translation>이미 있는 BMP 파일(또는 링크)을 바꿈; 폴더는 절대 바꾸지 않습니다</translation>
    </message>
    <message>
        <source>this text</source>
        <translation>이 설명</translation>
    </message>
    <message>
        <source>Usage: velno-rom convert IN... -o DIR [options]</source>
        <translation>사용법: velno-rom convert IN... -o DIR [options]</translation>
    </message>
    <message>
        <source>Converts pictures (PNG, JPEG, GIF, SVG, and BMP of 1, 4, 8, 16, 24 or 32 bits per pixel; 2-bit and 64-bit BMPs are refused) into one-bit BMP files that the BMP page and BmpImage.Rom take. Each IN becomes DIR/NAME.bmp, NAME being IN&apos;s name without its extension. A picture that cannot be converted, or a file that cannot be written, is named on stderr with the reason; the others are still converted, and the exit status is 1. An IN must be a regular file of at most 256 MiB (268435456 bytes); a FIFO, a device, a link or a larger file is refused at once. Files are written whole through a new file renamed over the name, never through a link.</source>
        <translation>그림(PNG, JPEG, GIF, SVG, 그리고 픽셀당 1, 4, 8, 16, 24, 32비트 BMP; 2비트와 64비트 BMP는 거부)을 BMP 페이지와 BmpImage.Rom이 받는 1비트 BMP 파일로 바꿉니다. 각 IN은 DIR/NAME.bmp가 되며, NAME은 IN의 이름에서 확장자를 뺀 것입니다. 바꿀 수 없는 그림이나 쓸 수 없는 파일은 stderr에 이유와 함께 알리고, 나머지는 그대로 바꾸며, 종료 상태는 1입니다. IN은 256 MiB(268435456바이트) 이하의 일반 파일이어야 하며, FIFO, 장치, 링크, 더 큰 파일은 바로 거부합니다. 파일은 새 파일에 전부 쓴 뒤 그 이름으로 바꾸며, 링크를 통해 쓰지 않습니다.</translation>
    </message>
    <message>
        <source>Writes the image ROM of DIR (built in memory as the BMP page builds it) or of a built FILE as C for a microcontroller: const uint8_t NAME[] and const size_t NAME_size, with a comment table of image numbers and file names. Flash it with the firmware library&apos;s velno_download_P(dev, NAME, NAME_size).</source>
        <translation>DIR의 이미지 ROM(BMP 페이지처럼 메모리에서 만듦)이나 만들어 둔 FILE을 마이크로컨트롤러용 C로 씁니다: const uint8_t NAME[]과 const size_t NAME_size, 그리고 이미지 번호와 파일 이름의 주석 표. 펌웨어 라이브러리의 velno_download_P(dev, NAME, NAME_size)로 플래시에 씁니다.</translation>
    </message>
    <message>
        <source>Commands:</source>
        <translation>명령:</translation>
    </message>
    <message>
        <source>Options of convert:</source>
        <translation>convert의 옵션:</translation>
    </message>
</context>
<context>
    <name>velno-sim</name>
    <message>
        <source>{option} needs a byte 0..255 other than 75 (&apos;K&apos;)</source>
        <translation>{option}에는 75(&apos;K&apos;)가 아닌 0..255 바이트가 필요합니다</translation>
    </message>
    <message>
        <source>{option} needs a whole number {min}..{max}</source>
        <translation>{option}에는 {min}..{max} 정수가 필요합니다</translation>
    </message>
    <message>
        <source>{option} needs a path</source>
        <translation>{option}에는 경로가 필요합니다</translation>
    </message>
    <message>
        <source>unknown option {option}</source>
        <translation>알 수 없는 옵션 {option}</translation>
    </message>
    <message>
        <source>--late-ready-page and --late-ready-ms go together</source>
        <translation>--late-ready-page와 --late-ready-ms는 함께 써야 합니다</translation>
    </message>
    <message>
        <source>Try &apos;velno-sim --help&apos;.</source>
        <translation>&apos;velno-sim --help&apos;를 실행해 보십시오.</translation>
    </message>
    <message>
        <source>cannot write the log: {reason}</source>
        <translation>기록을 쓸 수 없습니다: {reason}</translation>
    </message>
    <message>
        <source>cannot write the log {file}: {reason}</source>
        <translation>기록 {file}을(를) 쓸 수 없습니다: {reason}</translation>
    </message>
    <message>
        <source>cannot write the log {file}</source>
        <translation>기록 {file}을(를) 쓸 수 없습니다</translation>
    </message>
    <message>
        <source>cannot encode the screenshot</source>
        <translation>스크린샷을 인코딩할 수 없습니다</translation>
    </message>
    <message>
        <source>cannot write the screenshot: {reason}</source>
        <translation>스크린샷을 쓸 수 없습니다: {reason}</translation>
    </message>
    <message>
        <source>{option} takes no value</source>
        <translation>{option}은(는) 값을 받지 않습니다</translation>
    </message>
    <message>
        <source>{option} needs data bits 5..8, parity N, E, O, M or S and stop bits 1, 1.5 or 2, such as 7E1</source>
        <translation>{option}에는 데이터 비트 5..8, 패리티 N, E, O, M 또는 S, 정지 비트 1, 1.5 또는 2가 필요합니다 (예: 7E1)</translation>
    </message>
    <message>
        <source>unknown option {option}; did you mean {near}?</source>
        <translation>알 수 없는 옵션 {option}; {near}을(를) 말씀하신 건가요?</translation>
    </message>
    <message>
        <source> or </source>
        <translation> 또는 </translation>
    </message>
    <message>
        <source>use this line instead of a new pseudo-terminal</source>
        <translation>새 의사 터미널 대신 이 회선을 씀</translation>
    </message>
    <message>
        <source>end when the first client closes the line</source>
        <translation>첫 클라이언트가 회선을 닫으면 끝냄</translation>
    </message>
    <message>
        <source>on exit, write the display as a {width} x {height} PNG (set pixels black)</source>
        <translation>끝날 때 화면을 {width} x {height} PNG로 씀 (켜진 픽셀은 검정)</translation>
    </message>
    <message>
        <source>write every command understood, one a line</source>
        <translation>알아들은 명령을 한 줄에 하나씩 씀</translation>
    </message>
    <message>
        <source>show this text</source>
        <translation>이 설명을 보임</translation>
    </message>
    <message>
        <source>the program&apos;s version and the Qt version</source>
        <translation>프로그램의 버전과 Qt 버전</translation>
    </message>
    <message>
        <source>delay before every answer</source>
        <translation>모든 응답 전의 지연</translation>
    </message>
    <message>
        <source>time from &quot;ErasE&quot; to its ready byte</source>
        <translation>&quot;ErasE&quot;에서 그 준비 바이트까지의 시간</translation>
    </message>
    <message>
        <source>time from a page&apos;s &quot;WritE&quot; to its ready byte</source>
        <translation>페이지의 &quot;WritE&quot;에서 그 준비 바이트까지의 시간</translation>
    </message>
    <message>
        <source>give up a download that stays quiet this long (default 3000), counted from the last byte received or sent; not while a ready byte is held back (--late-ready-ms)</source>
        <translation>이 시간 동안 조용한 다운로드를 포기함 (기본값 3000), 마지막으로 받거나 보낸 바이트부터 셈; 준비 바이트를 붙잡고 있는 동안(--late-ready-ms)은 제외</translation>
    </message>
    <message>
        <source>never answer the download request</source>
        <translation>다운로드 요청에 응답하지 않음</translation>
    </message>
    <message>
        <source>answer the download request with BYTE instead of &apos;K&apos;</source>
        <translation>다운로드 요청에 &apos;K&apos; 대신 BYTE로 응답함</translation>
    </message>
    <message>
        <source>send no ready byte for page N</source>
        <translation>페이지 N의 준비 바이트를 보내지 않음</translation>
    </message>
    <message>
        <source>delay the ready byte for page N ...</source>
        <translation>페이지 N의 준비 바이트를 늦춤 ...</translation>
    </message>
    <message>
        <source>... by MS milliseconds</source>
        <translation>... MS 밀리초만큼</translation>
    </message>
    <message>
        <source>close the line instead of sending the ready byte for page N</source>
        <translation>페이지 N의 준비 바이트 대신 회선을 닫음</translation>
    </message>
    <message>
        <source>send N unasked random bytes after every answer</source>
        <translation>모든 응답 뒤에 요청하지 않은 임의 바이트 N개를 보냄</translation>
    </message>
    <message>
        <source>send the ready byte for page N twice, the copy 30 ms later in a write of its own</source>
        <translation>페이지 N의 준비 바이트를 두 번 보냄, 복사본은 30 ms 뒤에 따로 씀</translation>
    </message>
    <message>
        <source>lose byte N before the module sees it</source>
        <translation>바이트 N을 모듈이 보기 전에 잃음</translation>
    </message>
    <message>
        <source>read N bytes, then stop reading the line; the far end&apos;s writes back up until the module reads again</source>
        <translation>N바이트를 읽고 회선 읽기를 멈춤; 상대편이 쓴 것은 모듈이 다시 읽을 때까지 쌓임</translation>
    </message>
    <message>
        <source>close the line once N bytes have come in</source>
        <translation>N바이트가 들어오면 회선을 닫음</translation>
    </message>
    <message>
        <source>Options:</source>
        <translation>옵션:</translation>
    </message>
    <message>
        <source>Timing:</source>
        <translation>타이밍:</translation>
    </message>
    <message>
        <source>Faults (pages count from 0; the ready byte for page N is the one that releases it):</source>
        <translation>고장 (페이지는 0부터 셈; 페이지 N의 준비 바이트는 그 페이지를 내보내게 하는 바이트):</translation>
    </message>
    <message>
        <source>Faults at a byte of the line (bytes count from 0 since the line was opened):</source>
        <translation>회선의 바이트에서 나는 고장 (바이트는 회선을 연 뒤 0부터 셈):</translation>
    </message>
    <message>
        <source>Usage: velno-sim [options]</source>
        <translation>사용법: velno-sim [options]</translation>
    </message>
    <message>
        <source>The virtual VELNO module. It opens a pseudo-terminal and prints its path as the first line (or uses --port PATH); a panel opens that path as its serial port.</source>
        <translation>가상 VELNO 모듈입니다. 의사 터미널을 열고 그 경로를 첫 줄에 출력합니다(또는 --port PATH를 씁니다). 패널은 그 경로를 시리얼 포트로 엽니다.</translation>
    </message>
    <message>
        <source>the module&apos;s rate, and pace the line at N baud (0: the module starts at 19200 and the line is unpaced, the default); ESC &quot;RS&quot; n from the panel switches to option n&apos;s rate</source>
        <translation>모듈의 속도, 그리고 회선을 N 보로 맞춤 (0: 모듈은 19200으로 시작하고 회선은 맞추지 않음, 기본값); 패널의 ESC &quot;RS&quot; n은 옵션 n의 속도로 바꿈</translation>
    </message>
    <message>
        <source>the module&apos;s data bits, parity and stop bits (default 8N1)</source>
        <translation>모듈의 데이터 비트, 패리티, 정지 비트 (기본값 8N1)</translation>
    </message>
    <message>
        <source>take and send every byte whatever rate the panel&apos;s side of the line is set to; otherwise bytes between different rates or framings arrive garbled or are lost, as on a cable</source>
        <translation>패널 쪽 회선의 속도가 무엇이든 모든 바이트를 받고 보냄; 그렇지 않으면 속도나 프레임이 다른 바이트는 케이블에서처럼 깨지거나 사라짐</translation>
    </message>
    <message>
        <source>no screen window; serve one client after another until stopped (SIGINT, SIGTERM, SIGHUP); what was sent before the stop is still taken in</source>
        <translation>화면 창 없음; 멈출 때까지(SIGINT, SIGTERM, SIGHUP) 클라이언트를 차례로 받음; 멈추기 전에 보낸 것은 모두 받아들임</translation>
    </message>
    <message>
        <source>Line:</source>
        <translation>회선:</translation>
    </message>
    <message>
        <source>record ESC &quot;RS&quot; n but stay at the rate the module runs at (a module whose firmware does not change it)</source>
        <translation>ESC &quot;RS&quot; n을 기록하되 모듈이 동작하는 속도에 머묾 (속도를 바꾸지 않는 펌웨어의 모듈)</translation>
    </message>
    <message>
        <source>the module takes time to draw: &quot;realistic&quot; ({command_us} us a command and {pixel_ns} ns a pixel written; a full-screen fill takes longer than its bytes at 115200) or those figures times a number; its {buffer}-byte receive buffer fills meanwhile and what arrives while it is full is lost (default: it draws at once)</source>
        <translation>모듈이 그리는 데 시간이 걸림: &quot;realistic&quot;(명령 하나에 {command_us} us, 쓴 픽셀 하나에 {pixel_ns} ns; 전체 화면 채우기는 115200에서 그 바이트가 걸리는 시간보다 오래 걸림) 또는 그 값에 곱할 수; 그동안 {buffer}바이트 수신 버퍼가 차고, 가득 찼을 때 도착한 것은 사라짐(기본: 바로 그림)</translation>
    </message>
    <message>
        <source>{option} needs &quot;realistic&quot; or a number above 0</source>
        <translation>{option}에는 &quot;realistic&quot; 또는 0보다 큰 수가 필요함</translation>
    </message>
</context>
<context>
    <name>velno::BaudChangeJob</name>
    <message>
        <source>RS232 BaudRate: the port refused %1 and stays at %2; the module may have changed to %1</source>
        <translation>RS232 BaudRate: 포트가 %1을(를) 거부하여 %2에 머뭅니다. 모듈은 %1(으)로 바뀌었을 수 있습니다</translation>
    </message>
    <message>
        <source>RS232 BaudRate: the line is now %1</source>
        <translation>RS232 BaudRate: 이제 회선은 %1입니다</translation>
    </message>
    <message>
        <source>RS232 BaudRate: not changed, the module could not be told</source>
        <translation>RS232 BaudRate: 바뀌지 않았습니다. 모듈에 알릴 수 없었습니다</translation>
    </message>
</context>
<context>
    <name>velno::BmpDownloadFrame</name>
    <message>
        <source>Cancelled: nothing sent</source>
        <translation>취소됨: 보낸 것이 없습니다</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>취소</translation>
    </message>
    <message>
        <source>Import pictures…</source>
        <translation>그림 가져오기…</translation>
    </message>
    <message>
        <source>Nothing sent: another folder was chosen</source>
        <translation>보낸 것이 없습니다: 다른 폴더가 선택되었습니다</translation>
    </message>
    <message>
        <source>Building: reading the folder…</source>
        <translation>만드는 중: 폴더를 읽는 중…</translation>
    </message>
    <message>
        <source>Building: file %1 of %2</source>
        <translation>만드는 중: 파일 %2개 중 %1번째</translation>
    </message>
    <message>
        <source>Waiting for the module…</source>
        <translation>모듈을 기다리는 중…</translation>
    </message>
    <message>
        <source>page %1 of %2, %3%</source>
        <translation>페이지 %2개 중 %1, %3%</translation>
    </message>
    <message>
        <source>, about %1 s left</source>
        <translation>, 약 %1초 남음</translation>
    </message>
    <message>
        <source>Done: page %1 of %1 written</source>
        <translation>완료: 페이지 %1개 중 %1개를 썼습니다</translation>
    </message>
    <message>
        <source>Nothing sent: no images</source>
        <translation>보낸 것이 없습니다: 이미지가 없습니다</translation>
    </message>
    <message>
        <source>Nothing sent: too large for the module&apos;s flash</source>
        <translation>보낸 것이 없습니다: 모듈의 플래시에 비해 너무 큽니다</translation>
    </message>
    <message>
        <source>Stopped: the module did not answer</source>
        <translation>중단됨: 모듈이 응답하지 않았습니다</translation>
    </message>
    <message>
        <source>Stopped after page %1 of %2: the module did not ask for more</source>
        <translation>페이지 %2개 중 %1 이후 중단됨: 모듈이 다음 페이지를 요청하지 않았습니다</translation>
    </message>
    <message>
        <source>Stopped after page %1 of %2: the port went away</source>
        <translation>페이지 %2개 중 %1 이후 중단됨: 포트가 사라졌습니다</translation>
    </message>
    <message>
        <source>Cancelled after page %1 of %2</source>
        <translation>페이지 %2개 중 %1 이후 취소됨</translation>
    </message>
    <message>
        <source>Stopped: the module did not acknowledge the request</source>
        <translation>중단됨: 모듈이 요청에 응답(K)하지 않았습니다</translation>
    </message>
    <message>
        <source>%1 passed over: %2</source>
        <translation>%1 건너뜀: %2</translation>
    </message>
    <message>
        <source>Nothing sent: %1</source>
        <translation>보낸 것이 없습니다: %1</translation>
    </message>
    <message>
        <source>Download at 115200</source>
        <translation>115200으로 다운로드</translation>
    </message>
</context>
<context>
    <name>velno::BmpPage</name>
    <message>
        <source>Import pictures</source>
        <translation>그림 가져오기</translation>
    </message>
    <message>
        <source>Pictures (*.png *.jpg *.jpeg *.gif *.bmp *.svg);;All files (*)</source>
        <translation>그림 (*.png *.jpg *.jpeg *.gif *.bmp *.svg);;모든 파일 (*)</translation>
    </message>
    <message>
        <source>BMP Direct Print file</source>
        <translation>BMP Direct Print 파일</translation>
    </message>
    <message>
        <source>BMP Direct Print</source>
        <translation>BMP Direct Print</translation>
    </message>
    <message>
        <source>%1: %2.
Send it as it is?</source>
        <translation>%1: %2.
그대로 보내겠습니까?</translation>
    </message>
    <message>
        <source>BMP Direct Print: %1 of %2 bytes, %3%, about %4 s left</source>
        <translation>BMP Direct Print: %2바이트 중 %1, %3%, 약 %4초 남음</translation>
    </message>
    <message>
        <source>BMP Direct Print: all %1 bytes sent</source>
        <translation>BMP Direct Print: %1바이트를 모두 보냈습니다</translation>
    </message>
    <message>
        <source>Download BMP file: %1</source>
        <translation>Download BMP file: %1</translation>
    </message>
    <message>
        <source>BMP Print</source>
        <translation>BMP Print</translation>
    </message>
    <message>
        <source>Send BMP Print anyway?</source>
        <translation>그래도 BMP Print를 보낼까요?</translation>
    </message>
    <message>
        <source>The module&apos;s flash is incomplete: the last download stopped at page %1 of %2.</source>
        <translation>모듈의 플래시가 완전하지 않습니다: 마지막 다운로드가 %2 페이지 중 %1 페이지에서 멈췄습니다.</translation>
    </message>
    <message>
        <source>The module&apos;s flash holds 1 image (number 0): there is no image %1.</source>
        <translation>모듈의 플래시에는 이미지가 1개(번호 0) 있습니다: 이미지 %1은(는) 없습니다.</translation>
    </message>
    <message>
        <source>The module&apos;s flash holds %1 images (0 to %2): there is no image %3.</source>
        <translation>모듈의 플래시에는 이미지가 %1개(0부터 %2까지) 있습니다: 이미지 %3은(는) 없습니다.</translation>
    </message>
    <message>
        <source>Image %1 in the module&apos;s flash is not the picture shown here: the folder changed since the download.</source>
        <translation>모듈 플래시의 이미지 %1은(는) 여기 보이는 그림이 아닙니다: 다운로드 뒤에 폴더가 바뀌었습니다.</translation>
    </message>
    <message>
        <source>Flash: unknown</source>
        <translation>플래시: 알 수 없음</translation>
    </message>
    <message>
        <source>Flash incomplete: stopped at page %1 of %2</source>
        <translation>플래시 불완전: %2 페이지 중 %1 페이지에서 멈춤</translation>
    </message>
    <message>
        <source>Flash: 1 image from %1, %2</source>
        <translation>플래시: %1의 이미지 1개, %2</translation>
    </message>
    <message>
        <source>Flash: %1 images from %2, %3</source>
        <translation>플래시: %2의 이미지 %1개, %3</translation>
    </message>
    <message>
        <source>The last download through %1: %2, %3 bytes, hash %4</source>
        <translation>%1을(를) 통한 마지막 다운로드: %2, %3바이트, 해시 %4</translation>
    </message>
    <message>
        <source>No download through this port since the panel started</source>
        <translation>패널을 시작한 뒤 이 포트로 다운로드한 적이 없습니다</translation>
    </message>
</context>
<context>
    <name>velno::DemoController</name>
    <message>
        <source>Stop</source>
        <translation>정지</translation>
    </message>
    <message>
        <source>Stop the demonstration after the current figure or text</source>
        <translation>지금 그리는 도형이나 텍스트 다음에 데모를 멈춥니다</translation>
    </message>
    <message>
        <source>%1: cycle %2 of %3, %4%</source>
        <translation>%1: 반복 %3회 중 %2, %4%</translation>
    </message>
    <message>
        <source>, about %1 s left</source>
        <translation>, 약 %1초 남음</translation>
    </message>
    <message>
        <source>%1: stopped at cycle %2 of %3</source>
        <translation>%1: 반복 %3회 중 %2에서 멈춤</translation>
    </message>
    <message>
        <source>%1: stopped before its first cycle</source>
        <translation>%1: 첫 반복 전에 멈춤</translation>
    </message>
</context>
<context>
    <name>velno::DemonstrationJob</name>
    <message>
        <source>Demonstration stopped: %1</source>
        <translation>데모 중단됨: %1</translation>
    </message>
</context>
<context>
    <name>velno::DesignerCanvas</name>
    <message>
        <source>Screen canvas</source>
        <translation>화면 캔버스</translation>
    </message>
    <message>
        <source>The module&apos;s screen: draw with the chosen tool, select and move objects; arrow keys move the selection</source>
        <translation>모듈의 화면: 고른 도구로 그리고, 개체를 선택하고 옮깁니다. 화살표 키로 선택한 개체를 옮깁니다</translation>
    </message>
    <message>
        <source>Move</source>
        <translation>이동</translation>
    </message>
    <message>
        <source>Resize</source>
        <translation>크기 조절</translation>
    </message>
</context>
<context>
    <name>velno::DesignerDocument</name>
    <message>
        <source>Add %1</source>
        <translation>%1 추가</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>삭제</translation>
    </message>
    <message>
        <source>Duplicate</source>
        <translation>복제</translation>
    </message>
    <message>
        <source>Raise</source>
        <translation>앞으로</translation>
    </message>
    <message>
        <source>Lower</source>
        <translation>뒤로</translation>
    </message>
    <message>
        <source>Change %1</source>
        <translation>%1 변경</translation>
    </message>
    <message>
        <source>Line</source>
        <translation>선</translation>
    </message>
    <message>
        <source>Box</source>
        <translation>상자</translation>
    </message>
    <message>
        <source>Filled box</source>
        <translation>채운 상자</translation>
    </message>
    <message>
        <source>Circle</source>
        <translation>원</translation>
    </message>
    <message>
        <source>Filled circle</source>
        <translation>채운 원</translation>
    </message>
    <message>
        <source>Ellipse</source>
        <translation>타원</translation>
    </message>
    <message>
        <source>Filled ellipse</source>
        <translation>채운 타원</translation>
    </message>
    <message>
        <source>Arc</source>
        <translation>호</translation>
    </message>
    <message>
        <source>Text</source>
        <translation>텍스트</translation>
    </message>
    <message>
        <source>Flash image</source>
        <translation>플래시 이미지</translation>
    </message>
    <message>
        <source>BMP file</source>
        <translation>BMP 파일</translation>
    </message>
</context>
<context>
    <name>velno::DirectPrintJob</name>
    <message>
        <source>BMP Direct Print stopped after %1 of %2 bytes</source>
        <translation>BMP Direct Print가 %2바이트 중 %1 이후 중단됨</translation>
    </message>
    <message>
        <source>BMP Direct Print: %1 of %2 bytes sent, the rest cannot follow</source>
        <translation>BMP Direct Print: %2바이트 중 %1을(를) 보냈고 나머지는 보낼 수 없습니다</translation>
    </message>
</context>
<context>
    <name>velno::FolderBrowser</name>
    <message>
        <source>Drive</source>
        <translation>드라이브</translation>
    </message>
    <message>
        <source>Folders</source>
        <translation>폴더</translation>
    </message>
    <message>
        <source>Files</source>
        <translation>파일</translation>
    </message>
    <message>
        <source>Drive %1 is not ready</source>
        <translation>드라이브 %1이(가) 준비되지 않았습니다</translation>
    </message>
    <message>
        <source>%1 cannot be opened as a folder</source>
        <translation>%1을(를) 폴더로 열 수 없습니다</translation>
    </message>
    <message>
        <source>reading…</source>
        <translation>읽는 중…</translation>
    </message>
    <message>
        <source>Click a folder to open it</source>
        <translation>폴더를 클릭하면 열립니다</translation>
    </message>
</context>
<context>
    <name>velno::ImageThumbnails</name>
    <message>
        <source>Images by BMP Print number</source>
        <translation>BMP Print 번호별 이미지</translation>
    </message>
    <message>
        <source>No BMP files in this folder</source>
        <translation>이 폴더에는 BMP 파일이 없습니다</translation>
    </message>
    <message>
        <source>Files passed over</source>
        <translation>건너뛴 파일</translation>
    </message>
    <message>
        <source>reading…</source>
        <translation>읽는 중…</translation>
    </message>
    <message>
        <source>BMP Print numbers (%1)</source>
        <translation>BMP Print 번호 (%1)</translation>
    </message>
    <message>
        <source>Passed over (%1)</source>
        <translation>건너뜀 (%1)</translation>
    </message>
    <message>
        <source>Convert…</source>
        <translation>변환…</translation>
    </message>
    <message>
        <source>%1: %2 (the build stopped here)</source>
        <translation>%1: %2 (여기서 만들기가 멈췄습니다)</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>Image %1: %2, %3 × %4, %5 bytes</source>
        <translation>이미지 %1: %2, %3 × %4, %5바이트</translation>
    </message>
    <message>
        <source>%1 bits per pixel: the module will show its bytes as pixels</source>
        <translation>픽셀당 %1비트: 모듈은 그 바이트를 그대로 픽셀로 보여 줍니다</translation>
    </message>
    <message>
        <source>No BMP images here: see the files passed over</source>
        <translation>여기에는 BMP 이미지가 없습니다: 건너뛴 파일을 보십시오</translation>
    </message>
    <message>
        <source>%1 of %2 bytes</source>
        <translation>%2바이트 중 %1</translation>
    </message>
    <message>
        <source>: not written</source>
        <translation>: 쓰지 못함</translation>
    </message>
    <message>
        <source>: cannot be built</source>
        <translation>: 만들 수 없음</translation>
    </message>
    <message>
        <source>: too large to download</source>
        <translation>: 다운로드하기에 너무 큼</translation>
    </message>
    <message>
        <source> (not yet built)</source>
        <translation> (아직 만들지 않음)</translation>
    </message>
    <message>
        <source>In the module&apos;s flash as image %1</source>
        <translation>모듈의 플래시에 이미지 %1(으)로 있음</translation>
    </message>
    <message>
        <source>Not in the module&apos;s flash: the folder changed since the download</source>
        <translation>모듈의 플래시에 없음: 다운로드 뒤에 폴더가 바뀌었습니다</translation>
    </message>
    <message>
        <source>Numbers (%1)</source>
        <translation>번호 (%1)</translation>
    </message>
    <message>
        <source>Passed (%1)</source>
        <translation>건너뜀 (%1)</translation>
    </message>
</context>
<context>
    <name>velno::JobStop</name>
    <message>
        <source>Stop</source>
        <translation>정지</translation>
    </message>
    <message>
        <source>Stop the demonstration, script or download that runs</source>
        <translation>실행 중인 데모, 스크립트 또는 다운로드를 멈춥니다</translation>
    </message>
</context>
<context>
    <name>velno::LineJob</name>
    <message>
        <source>%1 stopped</source>
        <translation>%1 중단됨</translation>
    </message>
    <message>
        <source>reply wait</source>
        <translation>응답 대기</translation>
    </message>
    <message>
        <source>round trip</source>
        <translation>왕복 시간 재기</translation>
    </message>
    <message>
        <source>baud change</source>
        <translation>속도 변경</translation>
    </message>
    <message>
        <source>direct print</source>
        <translation>직접 출력</translation>
    </message>
    <message>
        <source>demonstration</source>
        <translation>데모</translation>
    </message>
    <message>
        <source>flash download</source>
        <translation>플래시 다운로드</translation>
    </message>
    <message>
        <source>exchange</source>
        <translation>주고받기</translation>
    </message>
    <message>
        <source>rate search</source>
        <translation>속도 찾기</translation>
    </message>
</context>
<context>
    <name>velno::LineOwner</name>
    <message>
        <source>busy: %1 running</source>
        <translation>사용 중: %1 실행 중</translation>
    </message>
    <message>
        <source>Nothing sent, %1</source>
        <translation>보낸 것이 없습니다, %1</translation>
    </message>
    <message>
        <source>nothing to start</source>
        <translation>시작할 것이 없습니다</translation>
    </message>
    <message>
        <source>%1 not started, %2</source>
        <translation>%1 시작 안 됨, %2</translation>
    </message>
    <message>
        <source>%1 not started: the port is not open (%2)</source>
        <translation>%1 시작 안 됨: 포트가 열려 있지 않습니다 (%2)</translation>
    </message>
    <message>
        <source>a write to %1 failed</source>
        <translation>%1에 쓰기가 실패했습니다</translation>
    </message>
    <message>
        <source>the port was closed</source>
        <translation>포트가 닫혔습니다</translation>
    </message>
</context>
<context>
    <name>velno::MainWindow</name>
    <message>
        <source>&amp;View</source>
        <translation>보기(&amp;V)</translation>
    </message>
    <message>
        <source>Traffic monitor</source>
        <translation>통신 모니터</translation>
    </message>
    <message>
        <source>Module screen</source>
        <translation>모듈 화면</translation>
    </message>
    <message>
        <source>Screen designer</source>
        <translation>화면 디자이너</translation>
    </message>
</context>
<context>
    <name>velno::ModuleScreenDock</name>
    <message>
        <source>Module screen</source>
        <translation>모듈 화면</translation>
    </message>
    <message>
        <source>Module screen size</source>
        <translation>모듈 화면 크기</translation>
    </message>
    <message>
        <source>Fit the screen</source>
        <translation>화면에 맞춤</translation>
    </message>
    <message>
        <source>%1×</source>
        <translation>%1×</translation>
    </message>
    <message>
        <source>not connected: the panel uses %1</source>
        <translation>연결되지 않음: 패널은 %1을(를) 사용합니다</translation>
    </message>
    <message>
        <source>not connected: the panel has no port open</source>
        <translation>연결되지 않음: 패널에 열린 포트가 없습니다</translation>
    </message>
    <message>
        <source>listening to %1: what the tapped line drew</source>
        <translation>%1 수신 중: 엿들은 회선이 그린 것</translation>
    </message>
</context>
<context>
    <name>velno::ObjectProperties</name>
    <message>
        <source>Value problem</source>
        <translation>값 문제</translation>
    </message>
    <message>
        <source>Select an object to edit its values.</source>
        <translation>값을 고치려면 개체를 선택하십시오.</translation>
    </message>
    <message numerus="yes">
        <source>%n objects selected</source>
        <translation>
            <numerusform>개체 %n개 선택됨</numerusform>
        </translation>
    </message>
    <message>
        <source>Name</source>
        <translation>이름</translation>
    </message>
    <message>
        <source>from %1 to %2</source>
        <translation>%1부터 %2까지</translation>
    </message>
    <message>
        <source>Layer</source>
        <translation>레이어</translation>
    </message>
    <message>
        <source>Text</source>
        <translation>텍스트</translation>
    </message>
    <message>
        <source>\r \n a line break, \&quot; a quote, \xHH a byte</source>
        <translation>\r \n 줄바꿈, \&quot; 따옴표, \xHH 바이트</translation>
    </message>
    <message>
        <source>Font size</source>
        <translation>글꼴 크기</translation>
    </message>
    <message>
        <source>empty: the font the module has; from 0 to 255</source>
        <translation>비우면 모듈의 현재 글꼴, 0부터 255까지</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>폭</translation>
    </message>
    <message>
        <source>0 fixed, 1 variable</source>
        <translation>0 고정폭, 1 가변폭</translation>
    </message>
    <message>
        <source>File</source>
        <translation>파일</translation>
    </message>
    <message>
        <source>Out of range: %1</source>
        <translation>범위를 벗어남: %1</translation>
    </message>
    <message>
        <source>%1: enter a whole number from %2 to %3</source>
        <translation>%1: %2부터 %3까지의 정수를 입력하십시오</translation>
    </message>
    <message>
        <source>Text: %1</source>
        <translation>텍스트: %1</translation>
    </message>
    <message>
        <source>Edit %1</source>
        <translation>%1 편집</translation>
    </message>
</context>
<context>
    <name>velno::PageBase</name>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message numerus="yes">
        <source>%n byte(s)</source>
        <translation>
            <numerusform>%n바이트</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 sent</source>
        <translation>%1 보냄</translation>
    </message>
</context>
<context>
    <name>velno::PictureImportDialog</name>
    <message>
        <source>Import pictures</source>
        <translation>그림 가져오기</translation>
    </message>
    <message>
        <source>Pictures</source>
        <translation>그림</translation>
    </message>
    <message>
        <source>Picture</source>
        <translation>그림</translation>
    </message>
    <message>
        <source>On the module (BMP Print at 0, 0; shown at 2×)</source>
        <translation>모듈에서 (BMP Print, 0, 0 위치; 2배로 표시)</translation>
    </message>
    <message>
        <source>Fit inside 320 × 240</source>
        <translation>320 × 240 안에 맞춤</translation>
    </message>
    <message>
        <source>Own size if it fits</source>
        <translation>들어가면 원래 크기</translation>
    </message>
    <message>
        <source>Exact size</source>
        <translation>정확한 크기</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>크기</translation>
    </message>
    <message>
        <source>Threshold</source>
        <translation>임계값</translation>
    </message>
    <message>
        <source>Brightness</source>
        <translation>밝기</translation>
    </message>
    <message>
        <source>Contrast</source>
        <translation>대비</translation>
    </message>
    <message>
        <source>None (threshold)</source>
        <translation>없음 (임계값)</translation>
    </message>
    <message>
        <source>Floyd–Steinberg</source>
        <translation>Floyd–Steinberg</translation>
    </message>
    <message>
        <source>Atkinson</source>
        <translation>Atkinson</translation>
    </message>
    <message>
        <source>Bayer 4 × 4</source>
        <translation>Bayer 4 × 4</translation>
    </message>
    <message>
        <source>Bayer 8 × 8</source>
        <translation>Bayer 8 × 8</translation>
    </message>
    <message>
        <source>Invert</source>
        <translation>반전</translation>
    </message>
    <message>
        <source>Dithering</source>
        <translation>디더링</translation>
    </message>
    <message>
        <source>White</source>
        <translation>흰색</translation>
    </message>
    <message>
        <source>Black</source>
        <translation>검은색</translation>
    </message>
    <message>
        <source>Transparent parts</source>
        <translation>투명한 부분</translation>
    </message>
    <message>
        <source>Save to folder</source>
        <translation>폴더에 저장</translation>
    </message>
    <message>
        <source>Cannot be read</source>
        <translation>읽을 수 없음</translation>
    </message>
    <message>
        <source>%1: %2 × %3 → %4 × %5, %6 bytes</source>
        <translation>%1: %2 × %3 → %4 × %5, %6바이트</translation>
    </message>
    <message>
        <source>%1 already exists in %2.
Replace it?</source>
        <translation>%2에 %1이(가) 이미 있습니다.
바꾸겠습니까?</translation>
    </message>
    <message>
        <source>%1: would be saved as %2 as well, which another picture was just saved as</source>
        <translation>%1: 방금 다른 그림을 저장한 이름인 %2(으)로 저장될 것입니다</translation>
    </message>
    <message>
        <source>Nothing saved.</source>
        <translation>저장한 것이 없습니다.</translation>
    </message>
    <message>
        <source>Saved to %1: %2</source>
        <translation>%1에 저장함: %2</translation>
    </message>
    <message>
        <source>Floyd–Steinberg keeps the picture&apos;s tone whatever the threshold</source>
        <translation>Floyd–Steinberg는 임계값과 관계없이 그림의 명암을 유지합니다</translation>
    </message>
</context>
<context>
    <name>velno::PortMenu</name>
    <message>
        <source>&amp;Port</source>
        <translation>포트(&amp;P)</translation>
    </message>
    <message>
        <source>Virtual module (%1)</source>
        <translation>가상 모듈 (%1)</translation>
    </message>
    <message>
        <source>No serial ports found</source>
        <translation>시리얼 포트를 찾지 못했습니다</translation>
    </message>
    <message>
        <source>Other port…</source>
        <translation>다른 포트…</translation>
    </message>
    <message>
        <source>Open port</source>
        <translation>포트 열기</translation>
    </message>
    <message>
        <source>Port name or path (e.g. /dev/ttyUSB0, COM3):</source>
        <translation>포트 이름 또는 경로 (예: /dev/ttyUSB0, COM3):</translation>
    </message>
    <message>
        <source>Reconnect</source>
        <translation>다시 연결</translation>
    </message>
    <message>
        <source>Measure round trip</source>
        <translation>왕복 시간 재기</translation>
    </message>
    <message>
        <source>Find the module&apos;s rate</source>
        <translation>모듈 속도 찾기</translation>
    </message>
    <message>
        <source>Listen only…</source>
        <translation>수신만 하기…</translation>
    </message>
    <message>
        <source>Listen only</source>
        <translation>수신만 하기</translation>
    </message>
    <message>
        <source>Port to listen to, without ever writing to it (e.g. /dev/ttyUSB1, COM4):</source>
        <translation>아무것도 쓰지 않고 엿들을 포트 (예: /dev/ttyUSB1, COM4):</translation>
    </message>
    <message>
        <source>Stop listening</source>
        <translation>수신만 하기 끝내기</translation>
    </message>
</context>
<context>
    <name>velno::QueryJob</name>
    <message>
        <source>Round trip (GetID and its answer): %1 ms</source>
        <translation>왕복 시간 (GetID와 그 응답): %1 ms</translation>
    </message>
    <message>
        <source>GetID: the module did not answer within %1 s</source>
        <translation>GetID: 모듈이 %1초 안에 응답하지 않았습니다</translation>
    </message>
    <message>
        <source>GetID: no answer, the port failed</source>
        <translation>GetID: 응답 없음, 포트가 고장났습니다</translation>
    </message>
    <message>
        <source>GetID: no answer, the port was closed</source>
        <translation>GetID: 응답 없음, 포트가 닫혔습니다</translation>
    </message>
    <message>
        <source>Read Buffer Free: the module did not answer</source>
        <translation>Read Buffer Free: 모듈이 응답하지 않았습니다</translation>
    </message>
    <message>
        <source>Round trip: the module did not answer GetID</source>
        <translation>왕복 시간: 모듈이 GetID에 응답하지 않았습니다</translation>
    </message>
    <message>
        <source>No answer within %1 s</source>
        <translation>%1초 안에 응답 없음</translation>
    </message>
</context>
<context>
    <name>velno::RateSearchJob</name>
    <message>
        <source>Find the module&apos;s rate: no answer to GetID at %1</source>
        <translation>모듈 속도 찾기: %1에서 GetID에 응답이 없습니다</translation>
    </message>
    <message>
        <source>Find the module&apos;s rate: the module answers at %1</source>
        <translation>모듈 속도 찾기: 모듈이 %1에서 응답합니다</translation>
    </message>
    <message>
        <source>Find the module&apos;s rate: stopped</source>
        <translation>모듈 속도 찾기: 멈췄습니다</translation>
    </message>
</context>
<context>
    <name>velno::ScreenDesigner</name>
    <message>
        <source>Select</source>
        <translation>선택</translation>
    </message>
    <message>
        <source>x %1, y %2</source>
        <translation>x %1, y %2</translation>
    </message>
    <message>
        <source>Zoom %1×</source>
        <translation>확대 %1×</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>파일(&amp;F)</translation>
    </message>
    <message>
        <source>&amp;New screen</source>
        <translation>새 화면(&amp;N)</translation>
    </message>
    <message>
        <source>&amp;Open…</source>
        <translation>열기(&amp;O)…</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>저장(&amp;S)</translation>
    </message>
    <message>
        <source>Save &amp;as…</source>
        <translation>다른 이름으로 저장(&amp;A)…</translation>
    </message>
    <message>
        <source>Send to &amp;module</source>
        <translation>모듈로 보내기(&amp;M)</translation>
    </message>
    <message>
        <source>&amp;Live</source>
        <translation>실시간(&amp;L)</translation>
    </message>
    <message>
        <source>Export &amp;C…</source>
        <translation>C로 내보내기(&amp;C)…</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>편집(&amp;E)</translation>
    </message>
    <message>
        <source>&amp;Undo</source>
        <translation>실행 취소(&amp;U)</translation>
    </message>
    <message>
        <source>&amp;Redo</source>
        <translation>다시 실행(&amp;R)</translation>
    </message>
    <message>
        <source>Select &amp;all</source>
        <translation>모두 선택(&amp;A)</translation>
    </message>
    <message>
        <source>D&amp;uplicate</source>
        <translation>복제(&amp;U)</translation>
    </message>
    <message>
        <source>&amp;Delete</source>
        <translation>삭제(&amp;D)</translation>
    </message>
    <message>
        <source>&amp;Raise</source>
        <translation>앞으로(&amp;R)</translation>
    </message>
    <message>
        <source>&amp;Lower</source>
        <translation>뒤로(&amp;L)</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>보기(&amp;V)</translation>
    </message>
    <message>
        <source>Zoom &amp;in</source>
        <translation>확대(&amp;I)</translation>
    </message>
    <message>
        <source>Zoom &amp;out</source>
        <translation>축소(&amp;O)</translation>
    </message>
    <message>
        <source>Show layer &amp;%1</source>
        <translation>레이어 %1 표시(&amp;%1)</translation>
    </message>
    <message>
        <source>Tools</source>
        <translation>도구</translation>
    </message>
    <message>
        <source>Drawing tools</source>
        <translation>그리기 도구</translation>
    </message>
    <message>
        <source>&amp;Tools</source>
        <translation>도구(&amp;T)</translation>
    </message>
    <message>
        <source>Objects and other lines of the screen</source>
        <translation>화면의 개체와 다른 줄</translation>
    </message>
    <message>
        <source>Screen settings</source>
        <translation>화면 설정</translation>
    </message>
    <message>
        <source>not set</source>
        <translation>설정 안 함</translation>
    </message>
    <message>
        <source>off</source>
        <translation>끔</translation>
    </message>
    <message>
        <source>on</source>
        <translation>켬</translation>
    </message>
    <message>
        <source>fast flash</source>
        <translation>빠른 깜박임</translation>
    </message>
    <message>
        <source>flash</source>
        <translation>깜박임</translation>
    </message>
    <message>
        <source>Layer %1 mode</source>
        <translation>레이어 %1 모드</translation>
    </message>
    <message>
        <source>Layer %1</source>
        <translation>레이어 %1</translation>
    </message>
    <message>
        <source>OR</source>
        <translation>OR</translation>
    </message>
    <message>
        <source>AND</source>
        <translation>AND</translation>
    </message>
    <message>
        <source>XOR</source>
        <translation>XOR</translation>
    </message>
    <message>
        <source>Overlay of layers 1 and 2</source>
        <translation>레이어 1과 2의 겹침</translation>
    </message>
    <message>
        <source>Overlay</source>
        <translation>겹침</translation>
    </message>
    <message>
        <source>fast</source>
        <translation>빠름</translation>
    </message>
    <message>
        <source>slow</source>
        <translation>느림</translation>
    </message>
    <message>
        <source>Write mode</source>
        <translation>쓰기 모드</translation>
    </message>
    <message>
        <source>Pointer position</source>
        <translation>포인터 위치</translation>
    </message>
    <message>
        <source>Cost of the screen</source>
        <translation>화면의 비용</translation>
    </message>
    <message>
        <source>%1 · layer %2</source>
        <translation>%1 · 레이어 %2</translation>
    </message>
    <message>
        <source>New screen</source>
        <translation>새 화면</translation>
    </message>
    <message>
        <source>Screen designer — %1</source>
        <translation>화면 디자이너 — %1</translation>
    </message>
    <message>
        <source>%1 bytes · %2 s at %3</source>
        <translation>%1바이트 · %3에서 %2초</translation>
    </message>
    <message>
        <source> · %1 s at %2</source>
        <translation> · %2에서 %1초</translation>
    </message>
    <message numerus="yes">
        <source> · %n download(s) not counted</source>
        <translation>
            <numerusform> · 다운로드 %n개는 세지 않음</numerusform>
        </translation>
    </message>
    <message>
        <source>Screen designer</source>
        <translation>화면 디자이너</translation>
    </message>
    <message>
        <source>Opened %1</source>
        <translation>%1 열음</translation>
    </message>
    <message>
        <source>Open screen</source>
        <translation>화면 열기</translation>
    </message>
    <message>
        <source>Command scripts (*.velno *.txt);;All files (*)</source>
        <translation>명령 스크립트 (*.velno *.txt);;모든 파일 (*)</translation>
    </message>
    <message>
        <source>Save screen</source>
        <translation>화면 저장</translation>
    </message>
    <message>
        <source>Command scripts (*.velno)</source>
        <translation>명령 스크립트 (*.velno)</translation>
    </message>
    <message>
        <source>Saved %1</source>
        <translation>%1 저장함</translation>
    </message>
    <message>
        <source>Not saved: %1</source>
        <translation>저장하지 못함: %1</translation>
    </message>
    <message>
        <source>%1 (%2)</source>
        <translation>%1 (%2)</translation>
    </message>
    <message>
        <source>%1 (not in the image folder)</source>
        <translation>%1 (이미지 폴더에 없음)</translation>
    </message>
    <message>
        <source>Not sent: no line to the module</source>
        <translation>보내지 못함: 모듈과 연결된 선이 없습니다</translation>
    </message>
    <message>
        <source>Not sent: %1</source>
        <translation>보내지 못함: %1</translation>
    </message>
    <message>
        <source>Sending…</source>
        <translation>보내는 중…</translation>
    </message>
    <message>
        <source>Sent to the module</source>
        <translation>모듈로 보냄</translation>
    </message>
    <message>
        <source>Save the screen first: the export reads its file</source>
        <translation>먼저 화면을 저장하십시오: 내보내기는 그 파일을 읽습니다</translation>
    </message>
    <message>
        <source>Export C</source>
        <translation>C로 내보내기</translation>
    </message>
    <message>
        <source>C files (*.c)</source>
        <translation>C 파일 (*.c)</translation>
    </message>
    <message>
        <source>Exported %1</source>
        <translation>%1 내보냄</translation>
    </message>
    <message>
        <source>Not exported: %1</source>
        <translation>내보내지 못함: %1</translation>
    </message>
    <message>
        <source>; flash images used: %1</source>
        <translation>; 사용한 플래시 이미지: %1</translation>
    </message>
    <message>
        <source>Object</source>
        <translation>개체</translation>
    </message>
    <message>
        <source>Screen</source>
        <translation>화면</translation>
    </message>
    <message>
        <source>Not exported: save the screen first, the export reads its file</source>
        <translation>내보내지 못함: 먼저 화면을 저장하십시오. 내보내기는 그 파일을 읽습니다</translation>
    </message>
    <message>
        <source>Images of the image folder, by number</source>
        <translation>이미지 폴더의 이미지, 번호순</translation>
    </message>
    <message>
        <source>Images</source>
        <translation>이미지</translation>
    </message>
    <message>
        <source>Edit %1</source>
        <translation>%1 편집</translation>
    </message>
    <message>
        <source>Image %1: %2 × %3</source>
        <translation>이미지 %1: %2 × %3</translation>
    </message>
</context>
<context>
    <name>velno::ScreenDesignerDock</name>
    <message>
        <source>Screen designer</source>
        <translation>화면 디자이너</translation>
    </message>
</context>
<context>
    <name>velno::ScreenPanel</name>
    <message>
        <source>Stop</source>
        <translation>정지</translation>
    </message>
    <message>
        <source>Stop the demonstration, script or download that runs (Esc)</source>
        <translation>실행 중인 데모, 스크립트 또는 다운로드를 멈춥니다 (Esc)</translation>
    </message>
</context>
<context>
    <name>velno::ScriptRunController</name>
    <message>
        <source>&amp;Script</source>
        <translation>스크립트(&amp;S)</translation>
    </message>
    <message>
        <source>Run script…</source>
        <translation>스크립트 실행…</translation>
    </message>
    <message>
        <source>Stop script</source>
        <translation>스크립트 정지</translation>
    </message>
    <message>
        <source>Run script</source>
        <translation>스크립트 실행</translation>
    </message>
    <message>
        <source>Command scripts (*.velno *.txt);;All files (*)</source>
        <translation>명령 스크립트 (*.velno *.txt);;모든 파일 (*)</translation>
    </message>
    <message>
        <source>Run script: another job has the line; try again when it has ended</source>
        <translation>스크립트 실행: 다른 작업이 회선을 쓰고 있습니다. 그 작업이 끝나면 다시 하십시오</translation>
    </message>
    <message>
        <source>Run script: not started, the port is not open</source>
        <translation>스크립트 실행: 시작 안 됨, 포트가 열려 있지 않습니다</translation>
    </message>
    <message>
        <source>Script %1: step %2 of %3</source>
        <translation>스크립트 %1: 단계 %3개 중 %2</translation>
    </message>
    <message>
        <source>Script %1: download, page %2 of %3</source>
        <translation>스크립트 %1: 다운로드, 페이지 %3개 중 %2</translation>
    </message>
    <message>
        <source>Script %1: ended: %2</source>
        <translation>스크립트 %1: 끝남: %2</translation>
    </message>
    <message>
        <source>Script %1: done</source>
        <translation>스크립트 %1: 완료</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>stopped</source>
        <translation>멈춤</translation>
    </message>
    <message>
        <source>Pace to the module&apos;s receive buffer</source>
        <translation>모듈 수신 버퍼에 맞춰 보내기</translation>
    </message>
    <message>
        <source>Send no more than the module&apos;s receive buffer has room for: Read Buffer Free is asked whenever the bytes sent reach the room it answered</source>
        <translation>모듈의 수신 버퍼에 들어갈 만큼만 보냄: 보낸 바이트가 답한 여유 공간에 이르면 Read Buffer Free를 다시 물음</translation>
    </message>
</context>
<context>
    <name>velno::SerialLink</name>
    <message>
        <source>No port open</source>
        <translation>열린 포트 없음</translation>
    </message>
    <message>
        <source>%1 is not open: there is no such port</source>
        <translation>%1이(가) 열리지 않았습니다: 그런 포트가 없습니다</translation>
    </message>
    <message>
        <source>%1 is not open: it is busy, another program is using it</source>
        <translation>%1이(가) 열리지 않았습니다: 다른 프로그램이 사용 중입니다</translation>
    </message>
    <message>
        <source>%1 is not open: permission denied (join the dialout group: sudo usermod -aG dialout $USER, then log in again)</source>
        <translation>%1이(가) 열리지 않았습니다: 권한이 없습니다 (dialout 그룹에 드십시오: sudo usermod -aG dialout $USER, 그다음 다시 로그인)</translation>
    </message>
    <message>
        <source>%1 is not open: it is busy or access was denied</source>
        <translation>%1이(가) 열리지 않았습니다: 사용 중이거나 접근이 거부되었습니다</translation>
    </message>
    <message>
        <source>%1 is not open: it is already open</source>
        <translation>%1이(가) 열리지 않았습니다: 이미 열려 있습니다</translation>
    </message>
    <message>
        <source>%1 is not open: %2</source>
        <translation>%1이(가) 열리지 않았습니다: %2</translation>
    </message>
    <message>
        <source>%1 is not open: the line settings &quot;%2&quot; are not valid</source>
        <translation>%1이(가) 열리지 않았습니다: 회선 설정 &quot;%2&quot;이(가) 올바르지 않습니다</translation>
    </message>
    <message>
        <source>%1 is not open: it refused the line settings %2</source>
        <translation>%1이(가) 열리지 않았습니다: 회선 설정 %2을(를) 거부했습니다</translation>
    </message>
    <message>
        <source>%1 open at %2</source>
        <translation>%1 열림, %2</translation>
    </message>
    <message>
        <source>%1 is closed</source>
        <translation>%1 닫힘</translation>
    </message>
    <message>
        <source>Nothing sent: the port is not open (%1)</source>
        <translation>보낸 것이 없습니다: 포트가 열려 있지 않습니다 (%1)</translation>
    </message>
    <message>
        <source>%1: a write failed, nothing of %2 bytes was sent (%3)</source>
        <translation>%1: 쓰기가 실패하여 %2바이트 중 아무것도 보내지 못했습니다 (%3)</translation>
    </message>
    <message>
        <source>%1: a write was cut short, %2 of %3 bytes were sent</source>
        <translation>%1: 쓰기가 중간에 끊겨 %3바이트 중 %2바이트만 보냈습니다</translation>
    </message>
    <message>
        <source>%1 disconnected: the device is gone, and the port was closed</source>
        <translation>%1 연결 끊김: 장치가 사라져 포트를 닫았습니다</translation>
    </message>
    <message>
        <source>%1 is not open: a port&apos;s name holds no control characters</source>
        <translation>%1이(가) 열리지 않았습니다: 포트 이름에는 제어 문자가 없습니다</translation>
    </message>
    <message>
        <source>%1 listening only at %2</source>
        <translation>%1 수신 전용, %2</translation>
    </message>
    <message>
        <source>Nothing sent: %1 is open for listening only</source>
        <translation>보내지 않았습니다: %1은(는) 수신 전용으로 열려 있습니다</translation>
    </message>
</context>
<context>
    <name>velno::StepRunner</name>
    <message>
        <source>the module did not answer %1 within %2 ms</source>
        <translation>모듈이 %2 ms 안에 %1에 응답하지 않았습니다</translation>
    </message>
    <message>
        <source>Nothing sent, %1</source>
        <translation>보낸 것이 없습니다, %1</translation>
    </message>
    <message>
        <source>the port refused the write: %1</source>
        <translation>포트가 쓰기를 거부했습니다: %1</translation>
    </message>
    <message>
        <source>stopped</source>
        <translation>멈춤</translation>
    </message>
    <message>
        <source>stopped at cycle %1 of %2</source>
        <translation>%2 주기 중 %1 주기에서 멈추었습니다</translation>
    </message>
    <message>
        <source>The module did not answer at %1: the download runs at %2</source>
        <translation>모듈이 %1에서 응답하지 않았습니다: 다운로드는 %2에서 진행합니다</translation>
    </message>
    <message>
        <source>the module stays at %1: %2</source>
        <translation>모듈은 %1에 머뭅니다: %2</translation>
    </message>
    <message>
        <source>the module did not answer at %1 after the download: it may stay at %2</source>
        <translation>다운로드 뒤 모듈이 %1에서 응답하지 않았습니다: 모듈이 %2에 머물러 있을 수 있습니다</translation>
    </message>
</context>
<context>
    <name>velno::SystemPage</name>
    <message>
        <source>RS232 BaudRate: not changed, the port is not open</source>
        <translation>RS232 BaudRate: 바뀌지 않았습니다, 포트가 열려 있지 않습니다</translation>
    </message>
    <message>
        <source>Read Buffer Free: %1 bytes free (%2)</source>
        <translation>Read Buffer Free: %1바이트 비어 있음 (%2)</translation>
    </message>
</context>
<context>
    <name>velno::TextPage</name>
    <message>
        <source>Text to print</source>
        <translation>출력할 텍스트</translation>
    </message>
    <message>
        <source>%1 sent</source>
        <translation>%1 보냄</translation>
    </message>
    <message numerus="yes">
        <source>%1: %n character(s) not in code page 949 went out as &apos;?&apos;</source>
        <translation>
            <numerusform>%1: 코드 페이지 949에 없는 문자 %n개를 &apos;?&apos;로 보냈습니다</numerusform>
        </translation>
    </message>
    <message>
        <source>GetID: the character the module answered with</source>
        <translation>GetID: 모듈이 응답한 문자</translation>
    </message>
    <message>
        <source>GetID answer</source>
        <translation>GetID 응답</translation>
    </message>
    <message>
        <source>GetID: %1, &apos;%2&apos;</source>
        <translation>GetID: %1, &apos;%2&apos;</translation>
    </message>
    <message>
        <source>GetID</source>
        <translation>GetID</translation>
    </message>
    <message>
        <source>The module did not answer. It may run at another rate than the port.</source>
        <translation>모듈이 응답하지 않았습니다. 모듈이 포트와 다른 속도로 동작하고 있을 수 있습니다.</translation>
    </message>
    <message>
        <source>Find the module&apos;s rate</source>
        <translation>모듈 속도 찾기</translation>
    </message>
</context>
<context>
    <name>velno::TrafficMonitorDock</name>
    <message>
        <source>Traffic monitor</source>
        <translation>통신 모니터</translation>
    </message>
    <message>
        <source>Copy hex</source>
        <translation>16진수 복사</translation>
    </message>
    <message>
        <source>Copy C array</source>
        <translation>C 배열 복사</translation>
    </message>
    <message>
        <source>Save log…</source>
        <translation>기록 저장…</translation>
    </message>
    <message>
        <source>Save traffic log</source>
        <translation>통신 기록 저장</translation>
    </message>
    <message>
        <source>Text files (*.txt)</source>
        <translation>텍스트 파일 (*.txt)</translation>
    </message>
    <message>
        <source>Could not write %1: %2</source>
        <translation>%1을(를) 쓸 수 없었습니다: %2</translation>
    </message>
    <message>
        <source>Save as script…</source>
        <translation>스크립트로 저장…</translation>
    </message>
    <message>
        <source>Save as script</source>
        <translation>스크립트로 저장</translation>
    </message>
    <message>
        <source>Command scripts (*.velno)</source>
        <translation>명령 스크립트 (*.velno)</translation>
    </message>
    <message>
        <source>Save as C…</source>
        <translation>C로 저장…</translation>
    </message>
    <message>
        <source>Save as C</source>
        <translation>C로 저장</translation>
    </message>
    <message>
        <source>C files (*.c)</source>
        <translation>C 파일 (*.c)</translation>
    </message>
    <message>
        <source>Capture raw…</source>
        <translation>원시 바이트 캡처…</translation>
    </message>
    <message>
        <source>Capture raw bytes</source>
        <translation>원시 바이트 캡처</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>지우기</translation>
    </message>
    <message>
        <source>%1 bytes dropped</source>
        <translation>%1바이트 버림</translation>
    </message>
    <message>
        <source>%1 older rows dropped</source>
        <translation>오래된 행 %1개 버림</translation>
    </message>
    <message>
        <source>Download</source>
        <translation>다운로드</translation>
    </message>
    <message>
        <source>Sent to the module</source>
        <translation>모듈로 보냄</translation>
    </message>
    <message>
        <source>Received from the module</source>
        <translation>모듈에서 받음</translation>
    </message>
    <message>
        <source>A flash download: double-click it or press Enter to show or hide its rows</source>
        <translation>플래시 다운로드: 두 번 클릭하거나 Enter를 눌러 그 행들을 펼치거나 접습니다</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>시간</translation>
    </message>
    <message>
        <source>Command</source>
        <translation>명령</translation>
    </message>
    <message>
        <source>Fields</source>
        <translation>필드</translation>
    </message>
    <message>
        <source>Bytes</source>
        <translation>바이트</translation>
    </message>
    <message>
        <source>Traffic log saved to %1</source>
        <translation>통신 기록을 %1에 저장했습니다</translation>
    </message>
    <message>
        <source>More</source>
        <translation>더 보기</translation>
    </message>
    <message>
        <source>Send bytes</source>
        <translation>바이트 보내기</translation>
    </message>
    <message>
        <source>1B 43 4C 00  or  &quot;AT\r\n&quot;</source>
        <translation>1B 43 4C 00  또는  &quot;AT\r\n&quot;</translation>
    </message>
    <message>
        <source>Hex bytes (1B 43 4C 00), or text in double quotes with \xHH, \r, \n and \t for bytes and control characters. Sent as typed, through the same line as every command.</source>
        <translation>16진 바이트(1B 43 4C 00), 또는 큰따옴표 안의 텍스트(바이트와 제어 문자는 \xHH, \r, \n, \t). 입력한 그대로, 모든 명령과 같은 회선으로 보냅니다.</translation>
    </message>
    <message>
        <source>Send</source>
        <translation>보내기</translation>
    </message>
    <message>
        <source>Nothing sent: column %1: %2</source>
        <translation>보낸 것이 없습니다: %1열: %2</translation>
    </message>
    <message>
        <source>Nothing sent: the panel has no line to send on</source>
        <translation>보낸 것이 없습니다: 패널에 보낼 회선이 없습니다</translation>
    </message>
    <message>
        <source>Nothing sent, %1</source>
        <translation>보낸 것이 없습니다, %1</translation>
    </message>
    <message>
        <source>Nothing sent: %1</source>
        <translation>보낸 것이 없습니다: %1</translation>
    </message>
    <message numerus="yes">
        <source>Sent %n byte(s)</source>
        <translation>
            <numerusform>%n바이트 보냄</numerusform>
        </translation>
    </message>
    <message>
        <source>request</source>
        <translation>요청</translation>
    </message>
    <message>
        <source>acknowledged</source>
        <translation>확인됨</translation>
    </message>
    <message>
        <source>%1 pages</source>
        <translation>%1페이지</translation>
    </message>
    <message>
        <source>erased</source>
        <translation>지움</translation>
    </message>
    <message>
        <source>page %1 of %2 sent</source>
        <translation>%2페이지 중 %1페이지 보냄</translation>
    </message>
    <message>
        <source>%1 written</source>
        <translation>%1페이지 씀</translation>
    </message>
    <message>
        <source>done</source>
        <translation>완료</translation>
    </message>
    <message>
        <source>abandoned</source>
        <translation>포기됨</translation>
    </message>
    <message>
        <source>ended early</source>
        <translation>일찍 끝남</translation>
    </message>
    <message>
        <source>old module</source>
        <translation>구형 모듈</translation>
    </message>
    <message>
        <source>%1 … (%2 bytes)</source>
        <translation>%1 … (%2바이트)</translation>
    </message>
    <message>
        <source>Save selection as script…</source>
        <translation>선택한 행을 스크립트로 저장…</translation>
    </message>
    <message>
        <source>Save selection as script</source>
        <translation>선택한 행을 스크립트로 저장</translation>
    </message>
    <message>
        <source>1 command saved to %1</source>
        <translation>명령 1개를 %1에 저장했습니다</translation>
    </message>
    <message>
        <source>%1 commands saved to %2</source>
        <translation>명령 %1개를 %2에 저장했습니다</translation>
    </message>
    <message>
        <source>; 1 flash download left out, named in a comment</source>
        <translation>; 플래시 다운로드 1건은 빠졌으며 주석에 적혀 있습니다</translation>
    </message>
    <message>
        <source>; %1 flash downloads left out, each named in a comment</source>
        <translation>; 플래시 다운로드 %1건은 빠졌으며 각각 주석에 적혀 있습니다</translation>
    </message>
    <message>
        <source>%1
Choose another file name.</source>
        <translation>%1
다른 파일 이름을 고르십시오.</translation>
    </message>
</context>
<context>
    <name>velno::sim::ModuleScreenWindow</name>
    <message>
        <source>Module screen</source>
        <translation>모듈 화면</translation>
    </message>
    <message>
        <source>View</source>
        <translation>보기</translation>
    </message>
    <message>
        <source>Display</source>
        <translation>화면</translation>
    </message>
    <message>
        <source>Layer 1 alone</source>
        <translation>레이어 1만</translation>
    </message>
    <message>
        <source>Layer 2 alone</source>
        <translation>레이어 2만</translation>
    </message>
    <message>
        <source>Layer 3 alone</source>
        <translation>레이어 3만</translation>
    </message>
    <message>
        <source>Contrast %1   Backlight %2   Graphic layer %3   Cursor %4, %5%6</source>
        <translation>명암 %1   백라이트 %2   그래픽 레이어 %3   커서 %4, %5%6</translation>
    </message>
    <message>
        <source>on</source>
        <translation>켜짐</translation>
    </message>
    <message>
        <source>off</source>
        <translation>꺼짐</translation>
    </message>
    <message>
        <source> shown</source>
        <translation> 보임</translation>
    </message>
</context>
<context>
    <name>velno::sim::PtyModuleHost</name>
    <message>
        <source>cannot open a pseudo-terminal: %1</source>
        <translation>의사 터미널을 열 수 없습니다: %1</translation>
    </message>
    <message>
        <source>cannot open %1: %2</source>
        <translation>%1을(를) 열 수 없습니다: %2</translation>
    </message>
</context>
</TS>
