<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>Archive</name>
    <message>
        <source>无法读取文件夹 %1：%2</source>
        <translation>Cannot read the folder %1: %2</translation>
    </message>
    <message>
        <source>无法读取文件 %1：%2</source>
        <translation>Cannot read the file %1: %2</translation>
    </message>
    <message>
        <source>无法写入压缩包 %1：%2</source>
        <translation>Cannot write the archive %1: %2</translation>
    </message>
    <message>
        <source>无法打包 %1：它不是普通文件</source>
        <translation>Cannot pack %1: it is not a regular file</translation>
    </message>
    <message>
        <source>无法打包文件 %1：修改时间 %2 %3，ZIP 格式无法记录</source>
        <translation>Cannot pack the file %1: its modification time %2 is %3, which the ZIP format cannot record</translation>
    </message>
    <message>
        <source>早于 1980 年</source>
        <translation>before 1980</translation>
    </message>
    <message>
        <source>晚于 2107 年</source>
        <translation>after 2107</translation>
    </message>
    <message>
        <source>无法打包文件 %1：文件名不是有效的 UTF-8</source>
        <translation>Cannot pack the file %1: its name is not valid UTF-8</translation>
    </message>
    <message>
        <source>无法创建压缩包 %1：%2</source>
        <translation>Cannot create the archive %1: %2</translation>
    </message>
    <message>
        <source>它是一个文件夹</source>
        <translation>it is a folder</translation>
    </message>
    <message>
        <source>无法打包文件 %1：它在打包期间被改动了（%2）；请在它不再改动时重新生成</source>
        <translation>Cannot pack the file %1: it changed while it was packed (%2); generate again once it no longer changes</translation>
    </message>
    <message>
        <source>列出时 %1 字节，读到 %2 字节</source>
        <translation>%1 bytes when listed, %2 bytes read</translation>
    </message>
    <message>
        <source>列出时 %1 字节，打开时 %2 字节</source>
        <translation>%1 bytes when listed, %2 bytes when opened</translation>
    </message>
    <message>
        <source>修改时间变了</source>
        <translation>its modification time changed</translation>
    </message>
    <message>
        <source>它已不在了</source>
        <translation>it is gone</translation>
    </message>
</context>
<context>
    <name>Cli</name>
    <message>
        <source>--pack-language 只能给出一次</source>
        <translation>--pack-language may be given only once</translation>
    </message>
    <message>
        <source>--pack-language 后缺少语言</source>
        <translation>--pack-language needs a language</translation>
    </message>
    <message>
        <source>无法识别的游戏内语言“%1”：应为 %2</source>
        <translation>unknown in-game language &quot;%1&quot;: one of %2</translation>
    </message>
    <message>
        <source>oskenda-cli [--report FILE] TOKEN... generate --install WORLD [--yes]，或 oskenda-cli --install WORLD [--yes]</source>
        <translation>oskenda-cli [--report FILE] TOKEN... generate --install WORLD [--yes], or oskenda-cli --install WORLD [--yes]</translation>
    </message>
    <message>
        <source>%1。用法：%2</source>
        <translation>%1. Usage: %2</translation>
    </message>
    <message>
        <source>无法识别的参数“%1”：应为选项代码（十进制数字，无符号、无前导零）或 generate</source>
        <translation>unknown argument &quot;%1&quot;: an option code (decimal digits, no sign, no leading zero) or generate</translation>
    </message>
    <message>
        <source>没有选项绑定到代码 %1</source>
        <translation>no option is bound to the code %1</translation>
    </message>
    <message>
        <source>无法使用参数“%1”：它不是有效的 %2 文本，程序无法表示它</source>
        <translation>cannot use the argument &quot;%1&quot;: it is no valid %2 text, which the program cannot hold</translation>
    </message>
    <message>
        <source>--install 只能给出一次</source>
        <translation>--install may be given only once</translation>
    </message>
    <message>
        <source>--install 后缺少存档</source>
        <translation>--install needs a world</translation>
    </message>
    <message>
        <source>--report 只能给出一次</source>
        <translation>--report may be given only once</translation>
    </message>
    <message>
        <source>--report 后缺少文件名</source>
        <translation>--report needs a file name</translation>
    </message>
    <message>
        <source>--list-worlds 只能单独使用，或者加上 --json</source>
        <translation>--list-worlds goes alone, or with --json</translation>
    </message>
    <message>
        <source>--yes 只能与 --install 一起使用</source>
        <translation>--yes goes only with --install</translation>
    </message>
    <message>
        <source>--install 与 TOKEN 一起给出时，TOKEN 里要有 generate</source>
        <translation>--install given with tokens needs generate among them</translation>
    </message>
    <message>
        <source>没有给出 TOKEN</source>
        <translation>no TOKEN given</translation>
    </message>
    <message>
        <source>无法写入报告文件“%1”：%2</source>
        <translation>cannot write the report file &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <source>oskenda-cli：%1</source>
        <translation>oskenda-cli: %1</translation>
    </message>
    <message>
        <source>同意请输入 y（y/N）：</source>
        <translation>Type y to agree (y/N): </translation>
    </message>
    <message>
        <source>oskenda-cli：%1
没有安装：这一步要确认，而标准输入不是终端；同意就加上 --yes</source>
        <translation>oskenda-cli: %1
Not installed: this step needs a yes, and standard input is no terminal; add --yes to agree</translation>
    </message>
    <message>
        <source>oskenda-cli：没有安装：没有同意</source>
        <translation>oskenda-cli: not installed: not agreed</translation>
    </message>
    <message>
        <source>用法：%1
以当前目录为基础文件夹，不显示窗口，依次执行每个 TOKEN：
  选项代码（如 13、1000）  点击绑定该代码的选项
  generate                 点击生成按钮
  --report FILE            最后把选择、两个视图、等级显示和已选中的选项以 JSON 写入 FILE
  --install WORLD          执行完 TOKEN 后把最后一次生成的压缩包安装到存档 WORLD；没有 TOKEN 时安装当前目录里最新的 Oskenda*by_Velmaro.zip（WORLD：存档文件夹，或 --list-worlds 列出的某个存档的文件夹名）
  --yes                    同意安装要确认的事（第一次安装到一个存档、存档停用了较早的包）；不加时只在终端上询问
  --pack-language en|zh    数据包在游戏里显示的文字所用的语言：en 英语，zh 中文（默认）
  --list                   列出每个选项代码及其合约族、等级、名称和倍率，以及不能同时选择的组合
  --list-worlds            列出找到的存档，每行一个：名称、来源、版本、上次游玩、判定、是否打开、文件夹
  --json                   与 --list 或 --list-worlds 一起：改为输出 JSON
  --help                   显示本说明
  --version                显示版本
退出状态：0 最后一次生成和安装成功或未要求；1 最后一次生成或安装被拒绝或失败（原因写到标准错误）；2 用法错误、启动失败、内存不足或报告无法写入。
</source>
        <translation>Usage: %1
Takes the current folder as the base folder and, without showing the window, carries out each TOKEN in turn:
  option code (such as 13, 1000)  clicks the option bound to that code
  generate                        clicks the generate button
  --report FILE                   at the end, writes the selection, both views, the level display and the checked options as JSON into FILE
  --install WORLD                 after the tokens, installs the archive of their last generation into WORLD; without tokens, the newest Oskenda*by_Velmaro.zip of the current folder (WORLD: a world&apos;s folder, or the folder name of one world --list-worlds lists)
  --yes                           agrees to what the install asks (the first install into a world, an earlier pack the world has disabled); without it only a terminal is asked
  --pack-language en|zh           the language of the pack&apos;s texts in the game: en English, zh Chinese (the default)
  --list                          lists every option code with its family, level, name and multiplier, and the combinations that cannot be chosen together
  --list-worlds                   lists the worlds found, one per line: name, source, release, last played, verdict, open or not, folder
  --json                          with --list or --list-worlds: JSON instead
  --help                          show this help and exit
  --version                       show the version and exit
Exit status: 0 the last generation and the install succeeded or none was asked for; 1 the last generation or the install was refused or failed (its message goes to standard error); 2 a usage error, a failed start-up, memory that ran out or a report that cannot be written.
</translation>
    </message>
    <message>
        <source>--list 只能单独使用，或者加上 --json</source>
        <translation>--list goes alone, or with --json</translation>
    </message>
    <message>
        <source>--json 只能与 --list 或 --list-worlds 一起使用</source>
        <translation>--json goes only with --list or --list-worlds</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>cancel</translation>
    </message>
    <message>
        <source>冲突</source>
        <translation>conflict</translation>
    </message>
</context>
<context>
    <name>ContractName</name>
    <message>
        <source>环境:耐力</source>
        <translation>World: Endurance</translation>
    </message>
    <message>
        <source>环境:刺激</source>
        <translation>World: Thrill</translation>
    </message>
    <message>
        <source>环境：爆发</source>
        <translation>World: Burst</translation>
    </message>
    <message>
        <source>目标:侵蚀</source>
        <translation>Goal: Erosion</translation>
    </message>
    <message>
        <source>环境：虚弱因子</source>
        <translation>World: Weakness</translation>
    </message>
    <message>
        <source>目标：殊死搏斗</source>
        <translation>Goal: Last stand</translation>
    </message>
    <message>
        <source>环境：亡灵觉醒</source>
        <translation>World: Undead rising</translation>
    </message>
    <message>
        <source>环境:隐形爆破</source>
        <translation>World: Stealth blast</translation>
    </message>
    <message>
        <source>环境:灵敏嗅觉</source>
        <translation>World: Keen senses</translation>
    </message>
    <message>
        <source>目标：龙吟</source>
        <translation>Goal: Dragon roar</translation>
    </message>
    <message>
        <source>削弱:失眠</source>
        <translation>Debuff: Insomnia</translation>
    </message>
    <message>
        <source>环境:易碎物品</source>
        <translation>World: Fragile items</translation>
    </message>
    <message>
        <source>模式:难度选择</source>
        <translation>Mode: Difficulty</translation>
    </message>
    <message>
        <source>目标:沉重武器</source>
        <translation>Goal: Heavy weapons</translation>
    </message>
    <message>
        <source>目标:失明</source>
        <translation>Goal: Blindness</translation>
    </message>
    <message>
        <source>环境:暴雨</source>
        <translation>World: Rainstorm</translation>
    </message>
    <message>
        <source>目标:生命限制</source>
        <translation>Goal: Life limit</translation>
    </message>
    <message>
        <source>环境:节肢动物强化</source>
        <translation>World: Arthropods</translation>
    </message>
    <message>
        <source>削弱:沉重</source>
        <translation>Debuff: Heavy</translation>
    </message>
    <message>
        <source>环境:思想钢印</source>
        <translation>World: Mind seal</translation>
    </message>
    <message>
        <source>特化:亡灵</source>
        <translation>Specialised: Undead</translation>
    </message>
    <message>
        <source>永夜</source>
        <translation>Night</translation>
    </message>
    <message>
        <source>极限模式</source>
        <translation>Hardcore</translation>
    </message>
    <message>
        <source>死亡不掉落</source>
        <translation>Keep Inventory</translation>
    </message>
</context>
<context>
    <name>DesktopNotifier</name>
    <message>
        <source>打开文件夹</source>
        <translation>Open folder</translation>
    </message>
    <message>
        <source>Oskenda生成器-Velmaro</source>
        <translation>Oskenda Generator-Velmaro</translation>
    </message>
    <message>
        <source>数据包已生成</source>
        <translation>Data pack generated</translation>
    </message>
    <message>
        <source>数据包已安装到存档</source>
        <translation>Data pack installed into a world</translation>
    </message>
</context>
<context>
    <name>Dictionary</name>
    <message>
        <source>无法读取词典文件 %1：%2</source>
        <translation>Cannot read the dictionary file %1: %2</translation>
    </message>
    <message>
        <source>词典文件 %1 不是有效的 JSON：%2（偏移 %3）</source>
        <translation>The dictionary file %1 is not valid JSON: %2 (offset %3)</translation>
    </message>
    <message>
        <source>词典文件 %1 不是有效的词典：顶层必须是 JSON 对象</source>
        <translation>The dictionary file %1 is not a valid dictionary: its top level must be a JSON object</translation>
    </message>
    <message>
        <source>词典文件 %1 缺少键 %2</source>
        <translation>The dictionary file %1 has no key %2</translation>
    </message>
    <message>
        <source>词典文件 %1 中键 %2 的值不是文本</source>
        <translation>In the dictionary file %1, the value of the key %2 is not text</translation>
    </message>
    <message>
        <source>词典文件 %1 中键 %2 的值不是数字</source>
        <translation>In the dictionary file %1, the value of the key %2 is not a number</translation>
    </message>
    <message>
        <source>它是一个文件夹</source>
        <translation>it is a folder</translation>
    </message>
    <message>
        <source>它不是普通文件</source>
        <translation>it is not a regular file</translation>
    </message>
</context>
<context>
    <name>Files</name>
    <message>
        <source>无法写入文件 &quot;%1&quot;：%2</source>
        <translation>Cannot write the file &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <source>无法写入文件 &quot;%1&quot;：它不是普通文件</source>
        <translation>Cannot write the file &quot;%1&quot;: it is not a regular file</translation>
    </message>
    <message>
        <source>内存不足</source>
        <translation>out of memory</translation>
    </message>
    <message>
        <source>另一个程序正在使用它（例如打开着它的解压软件），请关闭后再试</source>
        <translation>another program is using it (an archive tool that has it open, say); close it and try again</translation>
    </message>
    <message>
        <source>它是只读文件</source>
        <translation>it is a read-only file</translation>
    </message>
</context>
<context>
    <name>Generation</name>
    <message>
        <source>基础文件夹 %1 中另一个生成仍在进行，等了 %2 秒仍未结束；请等它结束后再生成</source>
        <translation>Another generation is still running in the base folder %1 and has not ended after %2 seconds; wait for it to end, then generate again</translation>
    </message>
    <message>
        <source>基础文件夹 %1 中另一个生成仍在进行（%2，进程 %3，主机 %4），等了 %5 秒仍未结束；请等它结束后再生成</source>
        <translation>Another generation is still running in the base folder %1 (%2, process %3, host %4) and has not ended after %5 seconds; wait for it to end, then generate again</translation>
    </message>
    <message>
        <source>无法读取文件 %1：%2</source>
        <translation>Cannot read the file %1: %2</translation>
    </message>
    <message>
        <source>生成成功!
您的合约等级为</source>
        <translation>Generated!
Your contract level is </translation>
    </message>
    <message>
        <source>生成失败：</source>
        <translation>Generation failed: </translation>
    </message>
    <message>
        <source>它是一个文件夹</source>
        <translation>it is a folder</translation>
    </message>
    <message>
        <source>它是一个符号链接</source>
        <translation>it is a symbolic link</translation>
    </message>
    <message>
        <source>它不是普通文件</source>
        <translation>it is not a regular file</translation>
    </message>
    <message>
        <source>无法使用锁文件 %1：%2，不是生成留下的锁；请移走它后再生成</source>
        <translation>Cannot use the lock file %1: %2, not a lock a generation left; move it away, then generate again</translation>
    </message>
    <message>
        <source>无法创建锁文件 %1：%2</source>
        <translation>Cannot create the lock file %1: %2</translation>
    </message>
    <message>
        <source>无法打包文件 %1：它在打包期间被改动了；请在它不再改动时重新生成</source>
        <translation>Cannot pack the file %1: it changed while it was packed; generate again once it no longer changes</translation>
    </message>
</context>
<context>
    <name>Install</name>
    <message>
        <source>无法读取 %1：%2</source>
        <translation>Cannot read %1: %2</translation>
    </message>
    <message>
        <source>%1 是一个链接，但它指向的位置不存在；请把它换成普通文件夹</source>
        <translation>%1 is a link to a place that does not exist; replace it with an ordinary folder</translation>
    </message>
    <message>
        <source>%1 是一个指向存档之外（%2）的链接，本工具不会把数据包装到存档之外；请把它换成普通文件夹</source>
        <translation>%1 is a link out of the world (to %2), and this tool does not install a data pack outside the world; replace it with an ordinary folder</translation>
    </message>
    <message>
        <source>%1 是一个文件，不是文件夹；请移走它后再安装</source>
        <translation>%1 is a file, not a folder; move it away, then install again</translation>
    </message>
    <message>
        <source>无法写入文件夹 %1：没有写入权限</source>
        <translation>Cannot write to the folder %1: no permission to write</translation>
    </message>
    <message>
        <source>无法创建文件夹 %1</source>
        <translation>Cannot create the folder %1</translation>
    </message>
    <message>
        <source>无法读取其中的文件</source>
        <translation>cannot read the files in it</translation>
    </message>
    <message>
        <source>无法把 %1 改名为 %2</source>
        <translation>Cannot rename %1 to %2</translation>
    </message>
    <message>
        <source>进入存档即可，数据包在载入存档时开始运行。</source>
        <translation>Just enter the world: the data pack starts when the world loads.</translation>
    </message>
    <message>
        <source>存档正在游戏中打开：在游戏里执行 /reload，新的数据包即开始运行。</source>
        <translation>The world is open in the game: run /reload in the game, and the new data pack starts.</translation>
    </message>
    <message>
        <source>存档正在游戏中打开的话，在游戏里执行 /reload；没有打开的话，进入存档即可。</source>
        <translation>If the world is open in the game, run /reload in the game; if not, just enter the world.</translation>
    </message>
    <message>
        <source>这个存档停用过同名的数据包，游戏会让它保持停用：在游戏里执行 /datapack enable &quot;%1&quot; 启用它。</source>
        <translation>This world had disabled a data pack of the same name, and the game keeps it disabled: run /datapack enable &quot;%1&quot; in the game to enable it.</translation>
    </message>
    <message>
        <source>找不到要安装的压缩包 %1</source>
        <translation>The archive to install, %1, cannot be found</translation>
    </message>
    <message>
        <source>%1 不是数据包压缩文件（.zip）</source>
        <translation>%1 is not a data pack archive (.zip)</translation>
    </message>
    <message>
        <source>%1 不是本工具生成的数据包，不能安装</source>
        <translation>%1 is not a data pack generated by this tool and cannot be installed</translation>
    </message>
    <message>
        <source>找不到存档文件夹 %1</source>
        <translation>The world folder %1 cannot be found</translation>
    </message>
    <message>
        <source>%1 不是 Java 版的存档文件夹：里面没有 level.dat</source>
        <translation>%1 is not a Java Edition world folder: it has no level.dat</translation>
    </message>
    <message>
        <source>找不到工作文件夹 %1</source>
        <translation>The working folder %1 cannot be found</translation>
    </message>
    <message>
        <source>数据包文件夹里已有 %1，但它不是本工具生成的数据包；请先移走它再安装</source>
        <translation>The data packs folder already holds %1, and it is not a data pack generated by this tool; move it away first, then install</translation>
    </message>
    <message>
        <source>存档 %1 正在游戏中打开，游戏占用着其中的数据包压缩文件：请先退出这个存档（回到标题画面），再安装</source>
        <translation>The world %1 is open in the game, which holds its data pack archives open: leave the world first (back to the title screen), then install</translation>
    </message>
    <message>
        <source>存档 %1 在检查之后有了变化；请重新选择这个存档再安装</source>
        <translation>The world %1 changed after it was looked at; choose the world again, then install</translation>
    </message>
    <message>
        <source>要恢复开局前的存档设置和计分板：退出存档后，把 %1 里的文件按原来的位置复制回存档文件夹 %2（覆盖同名文件）。</source>
        <translation>To restore the world settings and the scoreboard from before the first run: after leaving the world, copy the files in %1 back into the world folder %2, each to the same place (replacing the files there).</translation>
    </message>
    <message>
        <source>它不是能读的压缩文件（可能已损坏）</source>
        <translation>it is not an archive that can be read (it may be damaged)</translation>
    </message>
    <message>
        <source>它可能正被游戏占用，请先退出这个存档再安装</source>
        <translation>the game may be holding it: leave the world first, then install</translation>
    </message>
    <message>
        <source>系统没有给出原因</source>
        <translation>the system gave no reason</translation>
    </message>
    <message>
        <source>无法把 %1 从数据包文件夹里移走：%2</source>
        <translation>Cannot take %1 out of the data packs folder: %2</translation>
    </message>
</context>
<context>
    <name>LevelData</name>
    <message>
        <source>%1 已损坏（%2）</source>
        <translation>%1 is damaged (%2)</translation>
    </message>
    <message>
        <source>NBT 数据不完整</source>
        <translation>the NBT data is incomplete</translation>
    </message>
    <message>
        <source>数组长度为负</source>
        <translation>an array has a negative length</translation>
    </message>
    <message>
        <source>字符串的编码无效</source>
        <translation>a text is not validly encoded</translation>
    </message>
    <message>
        <source>列表长度为负</source>
        <translation>a list has a negative length</translation>
    </message>
    <message>
        <source>未知的标签类型 %1</source>
        <translation>unknown tag type %1</translation>
    </message>
    <message>
        <source>列表没有元素类型</source>
        <translation>a list has elements but no element type</translation>
    </message>
    <message>
        <source>嵌套超过 %1 层</source>
        <translation>nested deeper than %1 levels</translation>
    </message>
    <message>
        <source>不是 NBT 数据</source>
        <translation>not NBT data</translation>
    </message>
    <message>
        <source>没有 Data 标签</source>
        <translation>no Data tag</translation>
    </message>
    <message>
        <source>%1 是空文件</source>
        <translation>%1 is an empty file</translation>
    </message>
    <message>
        <source>这是基岩版的存档：本数据包只用于 Java 版</source>
        <translation>This is a Bedrock Edition world: the pack is for Java Edition only</translation>
    </message>
    <message>
        <source>gzip 数据不完整</source>
        <translation>the gzip data is incomplete</translation>
    </message>
    <message>
        <source>不是 gzip 压缩的数据</source>
        <translation>not gzip-compressed data</translation>
    </message>
    <message>
        <source>gzip 数据有误</source>
        <translation>the gzip data is corrupt</translation>
    </message>
    <message>
        <source>%1 过大：解压后超过 %2 MiB</source>
        <translation>%1 is too large: more than %2 MiB uncompressed</translation>
    </message>
</context>
<context>
    <name>Overlays</name>
    <message>
        <source>%1（%2）</source>
        <translation>%1 (%2)</translation>
    </message>
    <message>
        <source>无法读取文件 &quot;%1&quot;：%2</source>
        <translation>Cannot read the file &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <source>pack.%1 应为 %2</source>
        <translation>pack.%1 should be %2</translation>
    </message>
    <message>
        <source>overlays.entries 应为 %1</source>
        <translation>overlays.entries should be %1</translation>
    </message>
    <message>
        <source>%1 不是有效的 JSON：%2（偏移 %3）</source>
        <translation>%1 is not valid JSON: %2 (offset %3)</translation>
    </message>
    <message>
        <source>%1 缺少 pack.description：没有描述的数据包，游戏不会载入</source>
        <translation>%1 lacks pack.description: the game loads no pack without a description</translation>
    </message>
    <message>
        <source>文件 &quot;%1&quot; 有 %2 字节，超过 %3 字节：游戏载入不了这么大的文件</source>
        <translation>The file &quot;%1&quot; is %2 bytes, over the limit of %3 bytes: the game cannot load a file that large</translation>
    </message>
    <message>
        <source>%1 中的 %2 会被 %3 读到，但它没有这个文件</source>
        <translation>%3 would read %2 in %1, which has no such file</translation>
    </message>
</context>
<context>
    <name>PackText</name>
    <message>
        <source>你不再是旁观者：重生后将以生存模式回到你的重生点（床或重生锚，没有时为世界出生点），物品和经验都还在。</source>
        <translation>You are no longer a spectator: after respawning you return in Survival to your spawn point (your bed or respawn anchor, otherwise the world spawn), with your items and experience.</translation>
    </message>
    <message>
        <source>死亡 </source>
        <translation>Deaths </translation>
    </message>
    <message>
        <source> 次  用时 </source>
        <translation>  Time </translation>
    </message>
    <message>
        <source>  合约等级 </source>
        <translation>  Contract level </translation>
    </message>
    <message>
        <source>挑战失败</source>
        <translation>Challenge failed</translation>
    </message>
    <message>
        <source> 用尽了生命，成为旁观者。</source>
        <translation> has used up every life and is now a spectator.</translation>
    </message>
    <message>
        <source>用时 </source>
        <translation>Time </translation>
    </message>
    <message>
        <source>挑战成功</source>
        <translation>Challenge complete</translation>
    </message>
    <message>
        <source> 击败了末影龙，挑战成功！合约等级 </source>
        <translation> defeated the Ender Dragon: challenge complete! Contract level </translation>
    </message>
    <message>
        <source>，用时 </source>
        <translation>, time </translation>
    </message>
    <message>
        <source>历史登录玩家</source>
        <translation>Players so far</translation>
    </message>
    <message>
        <source>难度</source>
        <translation>Level</translation>
    </message>
    <message>
        <source>若选择永夜则删除此句</source>
        <translation>Left out under Night</translation>
    </message>
    <message>
        <source>永夜</source>
        <translation>Night</translation>
    </message>
    <message>
        <source>若不选择雷阵雨则删除这句和clock.mcfunction</source>
        <translation>Left out, with clock.mcfunction, without the rainstorm</translation>
    </message>
    <message>
        <source>难度选择（极限模式请调为hard）</source>
        <translation>Difficulty (hard under Hardcore)</translation>
    </message>
    <message>
        <source>不回血</source>
        <translation>No natural regeneration</translation>
    </message>
    <message>
        <source>死亡不掉落</source>
        <translation>Keep Inventory</translation>
    </message>
    <message>
        <source>  死亡 </source>
        <translation>  Deaths </translation>
    </message>
    <message>
        <source>挑战开始！合约等级 </source>
        <translation>The challenge begins! Contract level </translation>
    </message>
    <message>
        <source>，输入 /trigger info 查看合约。</source>
        <translation>. Type /trigger info to see the contracts.</translation>
    </message>
    <message>
        <source>本局合约等级 </source>
        <translation>This run&apos;s contract level </translation>
    </message>
    <message>
        <source>。击败末影龙即为胜利。</source>
        <translation>. Defeat the Ender Dragon to win.</translation>
    </message>
    <message>
        <source>[本局合约]</source>
        <translation>[Contracts]</translation>
    </message>
    <message>
        <source>列出本局选择的合约（/trigger info）</source>
        <translation>List this run&apos;s contracts (/trigger info)</translation>
    </message>
    <message>
        <source>[挑战状态]</source>
        <translation>[Status]</translation>
    </message>
    <message>
        <source>用时、合约等级和死亡次数（/trigger info set 2）</source>
        <translation>Time, contract level and deaths (/trigger info set 2)</translation>
    </message>
    <message>
        <source>[隐藏计时]</source>
        <translation>[Hide timer]</translation>
    </message>
    <message>
        <source>不在动作栏显示计时（/trigger info set 3）</source>
        <translation>No timer on the action bar (/trigger info set 3)</translation>
    </message>
    <message>
        <source>[显示计时]</source>
        <translation>[Show timer]</translation>
    </message>
    <message>
        <source>在动作栏显示计时（/trigger info set 4）</source>
        <translation>The timer on the action bar (/trigger info set 4)</translation>
    </message>
    <message>
        <source>欢迎 </source>
        <translation>Welcome </translation>
    </message>
    <message>
        <source> 加入挑战，第 </source>
        <translation> to the challenge, player number </translation>
    </message>
    <message>
        <source> 位来到这个世界的玩家。</source>
        <translation> to come to this world.</translation>
    </message>
    <message>
        <source>当前选择的合约有:</source>
        <translation>The contracts chosen:</translation>
    </message>
    <message>
        <source>计时已隐藏，/trigger info set 4 重新显示。</source>
        <translation>Timer hidden; /trigger info set 4 shows it again.</translation>
    </message>
    <message>
        <source>计时已显示。</source>
        <translation>Timer shown.</translation>
    </message>
    <message>
        <source>已用时间 </source>
        <translation>Time </translation>
    </message>
    <message>
        <source>  你的死亡次数 </source>
        <translation>  Your deaths </translation>
    </message>
    <message>
        <source>  来过的玩家 </source>
        <translation>  Players so far </translation>
    </message>
    <message>
        <source>亡灵类生物属性</source>
        <translation>Undead attributes</translation>
    </message>
    <message>
        <source>小白属性</source>
        <translation>Zombie and skeleton defaults</translation>
    </message>
    <message>
        <source>玩家攻击间隔加长 </source>
        <translation>Slower player attacks </translation>
    </message>
    <message>
        <source>敌对生命加强</source>
        <translation>Hostile health up</translation>
    </message>
    <message>
        <source>敌对攻击加强</source>
        <translation>Hostile attack up</translation>
    </message>
    <message>
        <source>敌对速度加强</source>
        <translation>Hostile speed up</translation>
    </message>
    <message>
        <source>玩家生命上限降低</source>
        <translation>Lower player maximum health</translation>
    </message>
    <message>
        <source>苦力怕隐形，无声</source>
        <translation>Creepers invisible, silent</translation>
    </message>
    <message>
        <source>增加怪物侦查</source>
        <translation>Mobs follow from farther</translation>
    </message>
    <message>
        <source>末影龙增强</source>
        <translation>Stronger Ender Dragon</translation>
    </message>
    <message>
        <source>凋零加强</source>
        <translation>Stronger Wither</translation>
    </message>
    <message>
        <source>伤害降低to 0.7/挖掘疲劳</source>
        <translation>Damage down to 0.7/Mining Fatigue</translation>
    </message>
    <message>
        <source>检测玩家死亡</source>
        <translation>Player deaths</translation>
    </message>
    <message>
        <source>无法入睡</source>
        <translation>No sleeping</translation>
    </message>
    <message>
        <source>掉血失明</source>
        <translation>Blind at low health</translation>
    </message>
    <message>
        <source>生命限制</source>
        <translation>Life limit</translation>
    </message>
    <message>
        <source>蜘蛛强化</source>
        <translation>Stronger spiders</translation>
    </message>
    <message>
        <source>毒水</source>
        <translation>Poison water</translation>
    </message>
    <message>
        <source>玩家减速</source>
        <translation>Slower players</translation>
    </message>
    <message>
        <source>挑战已结束：在线玩家和已加载的生物已恢复原状，游戏规则已还原。当时不在线的玩家在本数据包仍启用时进入即会恢复；之后请执行 /datapack disable 停用本数据包（名称见 /datapack list）。重新开始挑战：/function common:reapply。</source>
        <translation>The challenge is over: online players and loaded mobs are as before, the game rules restored. Players offline now are restored when they join while this data pack is still enabled; then run /datapack disable to disable it (its name: /datapack list). To start the challenge again: /function common:reapply.</translation>
    </message>
    <message>
        <source>欢迎回来，</source>
        <translation>Welcome back, </translation>
    </message>
    <message>
        <source>！</source>
        <translation>!</translation>
    </message>
    <message>
        <source>环境：耐力I </source>
        <translation>World: Endurance I </translation>
    </message>
    <message>
        <source>所有敌对生物生命值提高60%</source>
        <translation>All hostile mobs +60% health</translation>
    </message>
    <message>
        <source>环境：耐力II </source>
        <translation>World: Endurance II </translation>
    </message>
    <message>
        <source>所有敌对生物生命值提高110%</source>
        <translation>All hostile mobs +110% health</translation>
    </message>
    <message>
        <source>环境：耐力III </source>
        <translation>World: Endurance III </translation>
    </message>
    <message>
        <source>所有敌对生物生命值提高160%</source>
        <translation>All hostile mobs +160% health</translation>
    </message>
    <message>
        <source>环境：刺激I </source>
        <translation>World: Thrill I </translation>
    </message>
    <message>
        <source>所有敌对生物攻击力提升30%</source>
        <translation>All hostile mobs +30% attack</translation>
    </message>
    <message>
        <source>环境：刺激II </source>
        <translation>World: Thrill II </translation>
    </message>
    <message>
        <source>所有敌对生物攻击力提升60%</source>
        <translation>All hostile mobs +60% attack</translation>
    </message>
    <message>
        <source>环境：刺激III </source>
        <translation>World: Thrill III </translation>
    </message>
    <message>
        <source>所有敌对生物攻击力提升90%</source>
        <translation>All hostile mobs +90% attack</translation>
    </message>
    <message>
        <source>环境：爆发I </source>
        <translation>World: Burst I </translation>
    </message>
    <message>
        <source>所有敌对生物移速增加25%</source>
        <translation>All hostile mobs +25% speed</translation>
    </message>
    <message>
        <source>环境：爆发II </source>
        <translation>World: Burst II </translation>
    </message>
    <message>
        <source>所有敌对生物移速增加50%</source>
        <translation>All hostile mobs +50% speed</translation>
    </message>
    <message>
        <source>环境：爆发III </source>
        <translation>World: Burst III </translation>
    </message>
    <message>
        <source>所有敌对生物移速增加75%</source>
        <translation>All hostile mobs +75% speed</translation>
    </message>
    <message>
        <source>目标:侵蚀I </source>
        <translation>Goal: Erosion I </translation>
    </message>
    <message>
        <source>生命值上限降低4</source>
        <translation>Maximum health -4</translation>
    </message>
    <message>
        <source>目标:侵蚀III </source>
        <translation>Goal: Erosion III </translation>
    </message>
    <message>
        <source>生命值上限降低8</source>
        <translation>Maximum health -8</translation>
    </message>
    <message>
        <source>目标:侵蚀VI </source>
        <translation>Goal: Erosion VI </translation>
    </message>
    <message>
        <source>生命值上限降低16</source>
        <translation>Maximum health -16</translation>
    </message>
    <message>
        <source>环境：虚弱因子I </source>
        <translation>World: Weakness I </translation>
    </message>
    <message>
        <source>造成伤害降低15%</source>
        <translation>-15% damage dealt</translation>
    </message>
    <message>
        <source>环境：虚弱因子II </source>
        <translation>World: Weakness II </translation>
    </message>
    <message>
        <source>造成伤害降低30%</source>
        <translation>-30% damage dealt</translation>
    </message>
    <message>
        <source>环境：虚弱因子IV </source>
        <translation>World: Weakness IV </translation>
    </message>
    <message>
        <source>造成伤害降低30%，挖掘疲劳I级</source>
        <translation>-30% damage dealt, Mining Fatigue I</translation>
    </message>
    <message>
        <source>目标：殊死搏斗V </source>
        <translation>Goal: Last stand V </translation>
    </message>
    <message>
        <source>你无法自然恢复生命</source>
        <translation>No natural regeneration</translation>
    </message>
    <message>
        <source>环境：亡灵觉醒I </source>
        <translation>World: Undead rising I </translation>
    </message>
    <message>
        <source>亡灵类生物生命值提高50%,攻击力提高40%</source>
        <translation>Undead mobs +50% health, +40% attack</translation>
    </message>
    <message>
        <source>环境：亡灵觉醒III </source>
        <translation>World: Undead rising III </translation>
    </message>
    <message>
        <source>亡灵类生物生命值提高100%,攻击力提高80%</source>
        <translation>Undead mobs +100% health, +80% attack</translation>
    </message>
    <message>
        <source>环境：亡灵觉醒V </source>
        <translation>World: Undead rising V </translation>
    </message>
    <message>
        <source>亡灵类生物生命值提高150%,攻击力提高120%</source>
        <translation>Undead mobs +150% health, +120% attack</translation>
    </message>
    <message>
        <source>环境:隐形爆破II </source>
        <translation>World: Stealth blast II </translation>
    </message>
    <message>
        <source>环境:灵敏嗅觉I </source>
        <translation>World: Keen senses I </translation>
    </message>
    <message>
        <source>敌对生物发现玩家距离提升175%</source>
        <translation>Hostile mobs spot players from 175% farther</translation>
    </message>
    <message>
        <source>目标：龙吟I </source>
        <translation>Goal: Dragon roar I </translation>
    </message>
    <message>
        <source>[末影龙]伤害提升50%,生命值提升75%</source>
        <translation>[Ender Dragon] +50% damage, +75% health</translation>
    </message>
    <message>
        <source>目标：龙吟II </source>
        <translation>Goal: Dragon roar II </translation>
    </message>
    <message>
        <source>[末影龙]伤害提升100%,生命值提升150%</source>
        <translation>[Ender Dragon] +100% damage, +150% health</translation>
    </message>
    <message>
        <source>目标：龙吟III </source>
        <translation>Goal: Dragon roar III </translation>
    </message>
    <message>
        <source>[末影龙]伤害提升150%,生命值提升250%</source>
        <translation>[Ender Dragon] +150% damage, +250% health</translation>
    </message>
    <message>
        <source>削弱:失眠I </source>
        <translation>Debuff: Insomnia I </translation>
    </message>
    <message>
        <source>你无法入睡，与永夜冲突</source>
        <translation>You cannot sleep; conflicts with Night</translation>
    </message>
    <message>
        <source>环境:易碎物品II </source>
        <translation>World: Fragile items II </translation>
    </message>
    <message>
        <source>死亡后掉落物品消失</source>
        <translation>Items dropped on death vanish</translation>
    </message>
    <message>
        <source>难度:简单 </source>
        <translation>Difficulty: Easy </translation>
    </message>
    <message>
        <source>难度设为简单</source>
        <translation>Difficulty set to Easy</translation>
    </message>
    <message>
        <source>难度:普通 </source>
        <translation>Difficulty: Normal </translation>
    </message>
    <message>
        <source>难度设为普通</source>
        <translation>Difficulty set to Normal</translation>
    </message>
    <message>
        <source>难度:困难 </source>
        <translation>Difficulty: Hard </translation>
    </message>
    <message>
        <source>难度设为困难</source>
        <translation>Difficulty set to Hard</translation>
    </message>
    <message>
        <source>目标:沉重武器I </source>
        <translation>Goal: Heavy weapons I </translation>
    </message>
    <message>
        <source>攻击速度减少0.3</source>
        <translation>Attack speed -0.3</translation>
    </message>
    <message>
        <source>目标:沉重武器II </source>
        <translation>Goal: Heavy weapons II </translation>
    </message>
    <message>
        <source>攻击速度减少0.6</source>
        <translation>Attack speed -0.6</translation>
    </message>
    <message>
        <source>目标:失明I </source>
        <translation>Goal: Blindness I </translation>
    </message>
    <message>
        <source>血量低于6时失明</source>
        <translation>Blindness below 6 health</translation>
    </message>
    <message>
        <source>目标:失明II </source>
        <translation>Goal: Blindness II </translation>
    </message>
    <message>
        <source>血量低于12时失明</source>
        <translation>Blindness below 12 health</translation>
    </message>
    <message>
        <source>目标:失明III </source>
        <translation>Goal: Blindness III </translation>
    </message>
    <message>
        <source>血量低于16时失明</source>
        <translation>Blindness below 16 health</translation>
    </message>
    <message>
        <source>目标:失明V </source>
        <translation>Goal: Blindness V </translation>
    </message>
    <message>
        <source>血量低于24时失明</source>
        <translation>Blindness below 24 health</translation>
    </message>
    <message>
        <source>环境:暴雨 </source>
        <translation>World: Rainstorm </translation>
    </message>
    <message>
        <source>天气恒为雷雨</source>
        <translation>A thunderstorm for ever</translation>
    </message>
    <message>
        <source>目标:生命限制I </source>
        <translation>Goal: Life limit I </translation>
    </message>
    <message>
        <source>复活次数限定为25次</source>
        <translation>25 respawns at most</translation>
    </message>
    <message>
        <source>目标:生命限制II </source>
        <translation>Goal: Life limit II </translation>
    </message>
    <message>
        <source>复活次数限定为20次</source>
        <translation>20 respawns at most</translation>
    </message>
    <message>
        <source>目标:生命限制III </source>
        <translation>Goal: Life limit III </translation>
    </message>
    <message>
        <source>复活次数限定为15次</source>
        <translation>15 respawns at most</translation>
    </message>
    <message>
        <source>环境:节肢动物强化I </source>
        <translation>World: Arthropods I </translation>
    </message>
    <message>
        <source>蜘蛛、洞穴蜘蛛获得速度2效果</source>
        <translation>Spiders and cave spiders get Speed II</translation>
    </message>
    <message>
        <source>环境:节肢动物强化II </source>
        <translation>World: Arthropods II </translation>
    </message>
    <message>
        <source>蜘蛛、洞穴蜘蛛获得速度2、隐身效果</source>
        <translation>Spiders and cave spiders get Speed II and Invisibility</translation>
    </message>
    <message>
        <source>削弱:沉重I </source>
        <translation>Debuff: Heavy I </translation>
    </message>
    <message>
        <source>玩家移动速度减慢15%</source>
        <translation>Players -15% speed</translation>
    </message>
    <message>
        <source>削弱:沉重II </source>
        <translation>Debuff: Heavy II </translation>
    </message>
    <message>
        <source>玩家移动速度减慢25%</source>
        <translation>Players -25% speed</translation>
    </message>
    <message>
        <source>削弱:沉重III </source>
        <translation>Debuff: Heavy III </translation>
    </message>
    <message>
        <source>玩家移动速度减慢40%</source>
        <translation>Players -40% speed</translation>
    </message>
    <message>
        <source>环境:思想钢印I </source>
        <translation>World: Mind seal I </translation>
    </message>
    <message>
        <source>在水中受到中毒效果</source>
        <translation>Poisoned in water</translation>
    </message>
    <message>
        <source>特化:亡灵II </source>
        <translation>Specialised: Undead II </translation>
    </message>
    <message>
        <source>僵尸类血量提升至1000%,移动速度降低50%,伤害降低20%;骷髅类伤害提升600%,移动速度降低30%,血量降低40%</source>
        <translation>Zombies: health up to 1000%, -50% speed, -20% damage; skeletons: +600% damage, -30% speed, -40% health</translation>
    </message>
    <message>
        <source>特化:亡灵III </source>
        <translation>Specialised: Undead III </translation>
    </message>
    <message>
        <source>僵尸类血量提升至1000%,移动速度降低30%,伤害降低10%;骷髅类伤害提升600%,移动速度降低20%,血量降低20%</source>
        <translation>Zombies: health up to 1000%, -30% speed, -10% damage; skeletons: +600% damage, -20% speed, -20% health</translation>
    </message>
    <message>
        <source>永夜x1.5 </source>
        <translation>Night x1.5 </translation>
    </message>
    <message>
        <source>极限x1.8 </source>
        <translation>Hardcore x1.8 </translation>
    </message>
    <message>
        <source>死亡不掉落x0.7 </source>
        <translation>Keep Inventory x0.7 </translation>
    </message>
    <message>
        <source>Oskenda生成器-Velmaro 生成的生存挑战合约包（Java版 1.16.2–26.3）</source>
        <translation>Survival challenge contracts by Oskenda Generator-Velmaro (Java Edition 1.16.2–26.3)</translation>
    </message>
</context>
<context>
    <name>QXofMinecraft</name>
    <message>
        <source>Oskenda生成器-Velmaro</source>
        <translation>Oskenda Generator-Velmaro</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;span style=&quot; font-size:11pt; font-weight:600; color:#ff0000;&quot;&gt;[常规合约]&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;span style=&quot; font-size:11pt; font-weight:600; color:#ff0000;&quot;&gt;[Contracts]&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>生成数据包</source>
        <translation>Generate</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;span style=&quot; font-size:11pt; font-weight:600; color:#0000ff;&quot;&gt;[倍率合约]&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;span style=&quot; font-size:11pt; font-weight:600; color:#0000ff;&quot;&gt;[Multipliers]&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;span style=&quot; font-size:16pt; font-weight:600; color:#ffaa00;&quot;&gt;合约等级&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;span style=&quot; font-size:16pt; font-weight:600; color:#ffaa00;&quot;&gt;Level&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>制作团队</source>
        <translation>Made by</translation>
    </message>
    <message>
        <source>[x1.5]永夜</source>
        <translation>[x1.5]Night</translation>
    </message>
    <message>
        <source>[x1.8]极限模式</source>
        <translation>[x1.8]Hardcore</translation>
    </message>
    <message>
        <source>[x0.7]死亡不掉落</source>
        <translation>[x0.7]Keep Inventory</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;br/&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;br/&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;span style=&quot; font-weight:600;&quot;&gt;环境:耐力 &lt;/span&gt;&lt;span style=&quot; color:#aa00ff;&quot;&gt;所有敌对生物生命值提高&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;span style=&quot; font-weight:600;&quot;&gt;World: Endurance &lt;/span&gt;&lt;span style=&quot; color:#aa00ff;&quot;&gt;all hostile mobs get more health&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>[1]提高60%</source>
        <translation>[1]+60%</translation>
    </message>
    <message>
        <source>[2]提高110%</source>
        <translation>[2]+110%</translation>
    </message>
    <message>
        <source>[3]提高160%</source>
        <translation>[3]+160%</translation>
    </message>
    <message>
        <source>取消选择</source>
        <translation>None</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;span style=&quot; font-weight:600;&quot;&gt;环境:刺激 &lt;/span&gt;&lt;span style=&quot; color:#aa00ff;&quot;&gt;所有敌对生物攻击力提高&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;span style=&quot; font-weight:600;&quot;&gt;World: Thrill &lt;/span&gt;&lt;span style=&quot; color:#aa00ff;&quot;&gt;all hostile mobs hit harder&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>[1]提高30%</source>
        <translation>[1]+30%</translation>
    </message>
    <message>
        <source>[2]提高60%</source>
        <translation>[2]+60%</translation>
    </message>
    <message>
        <source>[3]提高90%</source>
        <translation>[3]+90%</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;span style=&quot; font-weight:600;&quot;&gt;环境：爆发 &lt;/span&gt;&lt;span style=&quot; color:#aa00ff;&quot;&gt;所有敌对生物移速增加&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;span style=&quot; font-weight:600;&quot;&gt;World: Burst &lt;/span&gt;&lt;span style=&quot; color:#aa00ff;&quot;&gt;hostile mobs move faster&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>[1]提高25%</source>
        <translation>[1]+25%</translation>
    </message>
    <message>
        <source>[2]提高50%</source>
        <translation>[2]+50%</translation>
    </message>
    <message>
        <source>[3]提高75%</source>
        <translation>[3]+75%</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;span style=&quot; font-weight:600;&quot;&gt;目标:侵蚀 &lt;/span&gt;&lt;span style=&quot; color:#aa00ff;&quot;&gt;生命值上限降低&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;span style=&quot; font-weight:600;&quot;&gt;Goal: Erosion &lt;/span&gt;&lt;span style=&quot; color:#aa00ff;&quot;&gt;lower maximum health&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>[1]4</source>
        <translation>[1]4</translation>
    </message>
    <message>
        <source>[3]8</source>
        <translation>[3]8</translation>
    </message>
    <message>
        <source>[6]16</source>
        <translation>[6]16</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;span style=&quot; font-weight:600;&quot;&gt;环境：虚弱因子 &lt;/span&gt;&lt;span style=&quot; color:#aa00ff;&quot;&gt;伤害降低以及挖掘疲劳&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;span style=&quot; font-weight:600;&quot;&gt;World: Weakness &lt;/span&gt;&lt;span style=&quot; color:#aa00ff;&quot;&gt;less damage, and mining fatigue&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>[4]伤害降低30%
并获得挖掘疲劳1级</source>
        <translation>[4]attack -30%,
Mining Fatigue</translation>
    </message>
    <message>
        <source>[1]伤害降低15%</source>
        <translation>[1]attack -15%</translation>
    </message>
    <message>
        <source>[2]伤害效果降低30%</source>
        <translation>[2]attack -30%</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;span style=&quot; font-weight:600;&quot;&gt;目标：殊死搏斗 &lt;/span&gt;&lt;span style=&quot; color:#aa00ff;&quot;&gt;你无法自然恢复生命&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;span style=&quot; font-weight:600;&quot;&gt;Goal: Last stand &lt;/span&gt;&lt;span style=&quot; color:#aa00ff;&quot;&gt;no natural regeneration&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>[5]选择</source>
        <translation>[5]Choose</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;span style=&quot; font-weight:600;&quot;&gt;环境：亡灵觉醒 &lt;/span&gt;&lt;span style=&quot; color:#aa00ff;&quot;&gt;亡灵类生物攻击力、生命值提高&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;span style=&quot; font-weight:600;&quot;&gt;World: Undead rising &lt;/span&gt;&lt;span style=&quot; color:#aa00ff;&quot;&gt;tougher, stronger undead&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>[1]40%、50%</source>
        <translation>[1]40%/50%</translation>
    </message>
    <message>
        <source>[3]80%、100%</source>
        <translation>[3]80%/100%</translation>
    </message>
    <message>
        <source>[5]120%、150%</source>
        <translation>[5]120%/150%</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;span style=&quot; font-weight:600;&quot;&gt;环境:隐形爆破  &lt;/span&gt;&lt;span style=&quot; color:#aa00ff;&quot;&gt;苦力怕增强&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;span style=&quot; font-weight:600;&quot;&gt;World: Stealth blast  &lt;/span&gt;&lt;span style=&quot; color:#aa00ff;&quot;&gt;stronger creepers&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>[2]苦力怕隐形,无声</source>
        <translation>[2]creepers invisible, silent</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;span style=&quot; font-weight:600;&quot;&gt;环境:灵敏嗅觉 &lt;/span&gt;&lt;span style=&quot; color:#aa00ff;&quot;&gt;敌对生物发现玩家距离提升&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;span style=&quot; font-weight:600;&quot;&gt;World: Keen senses &lt;/span&gt;&lt;span style=&quot; color:#aa00ff;&quot;&gt;hostile mobs spot players from farther&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>[1]提升175</source>
        <translation>[1]+175</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;span style=&quot; font-weight:600;&quot;&gt;目标：龙吟 &lt;/span&gt;&lt;span style=&quot; color:#aa00ff;&quot;&gt;[末影龙]伤害、血量提升&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;span style=&quot; font-weight:600;&quot;&gt;Goal: Dragon roar &lt;/span&gt;&lt;span style=&quot; color:#aa00ff;&quot;&gt;stronger Ender Dragon&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>[1]50%、50%</source>
        <translation>[1]50%/50%</translation>
    </message>
    <message>
        <source>[2]100%、100%</source>
        <translation>[2]100%/100%</translation>
    </message>
    <message>
        <source>[3]150%、150%</source>
        <translation>[3]150%/150%</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;span style=&quot; font-weight:600;&quot;&gt;环境:思想钢印 &lt;/span&gt;&lt;span style=&quot; color:#aa00ff;&quot;&gt;在水中受到中毒效果&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;span style=&quot; font-weight:600;&quot;&gt;World: Mind seal &lt;/span&gt;&lt;span style=&quot; color:#aa00ff;&quot;&gt;poisoned in water&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>[1]选择</source>
        <translation>[1]Choose</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;span style=&quot; font-weight:600;&quot;&gt;削弱:失眠 &lt;/span&gt;&lt;span style=&quot; color:#aa00ff;&quot;&gt;你无法入睡，与永夜冲突&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;span style=&quot; font-weight:600;&quot;&gt;Debuff: Insomnia &lt;/span&gt;&lt;span style=&quot; color:#aa00ff;&quot;&gt;you cannot sleep; conflicts with Night&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;span style=&quot; font-weight:600;&quot;&gt;环境:易碎物品 &lt;/span&gt;&lt;span style=&quot; color:#aa00ff;&quot;&gt;死亡后掉落物品消失&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;span style=&quot; font-weight:600;&quot;&gt;World: Fragile items &lt;/span&gt;&lt;span style=&quot; color:#aa00ff;&quot;&gt;dropped items vanish on death&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>[2]选择</source>
        <translation>[2]Choose</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;span style=&quot; font-weight:600;&quot;&gt;模式:难度选择 &lt;/span&gt;&lt;span style=&quot; color:#aa00ff;&quot;&gt;不选默认普通&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;span style=&quot; font-weight:600;&quot;&gt;Mode: Difficulty &lt;/span&gt;&lt;span style=&quot; color:#aa00ff;&quot;&gt;normal when none is chosen&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>[0]简单</source>
        <translation>[0]Easy</translation>
    </message>
    <message>
        <source>[1]普通</source>
        <translation>[1]Normal</translation>
    </message>
    <message>
        <source>[2]困难</source>
        <translation>[2]Hard</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;span style=&quot; font-weight:600;&quot;&gt;目标:沉重武器 &lt;/span&gt;&lt;span style=&quot; color:#aa00ff;&quot;&gt;攻击速度降低&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;span style=&quot; font-weight:600;&quot;&gt;Goal: Heavy weapons &lt;/span&gt;&lt;span style=&quot; color:#aa00ff;&quot;&gt;slower attacks&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>[1]0.3次每秒</source>
        <translation>[1]0.3 per second</translation>
    </message>
    <message>
        <source>[2]0.6次每秒</source>
        <translation>[2]0.6 per second</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;span style=&quot; font-weight:600;&quot;&gt;目标:失明 &lt;/span&gt;&lt;span style=&quot; color:#aa00ff;&quot;&gt;血量低于一定血量时失明&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;span style=&quot; font-weight:600;&quot;&gt;Goal: Blindness &lt;/span&gt;&lt;span style=&quot; color:#aa00ff;&quot;&gt;blind at low health&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>[1]低于6</source>
        <translation>[1]&lt;6</translation>
    </message>
    <message>
        <source>[2]低于12</source>
        <translation>[2]&lt;12</translation>
    </message>
    <message>
        <source>[3]低于16</source>
        <translation>[3]&lt;16</translation>
    </message>
    <message>
        <source>[5]低于24</source>
        <translation>[5]&lt;24</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;span style=&quot; font-weight:600;&quot;&gt;环境:暴雨 &lt;/span&gt;&lt;span style=&quot; color:#aa00ff;&quot;&gt;天气恒为雷雨&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;span style=&quot; font-weight:600;&quot;&gt;World: Rainstorm &lt;/span&gt;&lt;span style=&quot; color:#aa00ff;&quot;&gt;a thunderstorm for ever&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;span style=&quot; font-weight:600;&quot;&gt;目标:生命限制 &lt;/span&gt;&lt;span style=&quot; color:#aa00ff;&quot;&gt;限制复活次数&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;span style=&quot; font-weight:600;&quot;&gt;Goal: Life limit &lt;/span&gt;&lt;span style=&quot; color:#aa00ff;&quot;&gt;limited respawns&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>[1]复活25次</source>
        <translation>[1]25 lives</translation>
    </message>
    <message>
        <source>[2]复活20次</source>
        <translation>[2]20 lives</translation>
    </message>
    <message>
        <source>[3]复活15次</source>
        <translation>[3]15 lives</translation>
    </message>
    <message>
        <source>[1]速度2</source>
        <translation>[1]Speed II</translation>
    </message>
    <message>
        <source>[2]速度2、隐身</source>
        <translation>[2]+invisible</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;span style=&quot; font-weight:600;&quot;&gt;环境:节肢动物强化 &lt;/span&gt;&lt;span style=&quot; color:#aa00ff;&quot;&gt;蜘蛛、洞穴蜘蛛获得效果&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;span style=&quot; font-weight:600;&quot;&gt;World: Arthropods &lt;/span&gt;&lt;span style=&quot; color:#aa00ff;&quot;&gt;stronger spiders&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;span style=&quot; font-weight:600;&quot;&gt;削弱:沉重 &lt;/span&gt;&lt;span style=&quot; color:#aa00ff;&quot;&gt;玩家移动速度减慢&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;span style=&quot; font-weight:600;&quot;&gt;Debuff: Heavy &lt;/span&gt;&lt;span style=&quot; color:#aa00ff;&quot;&gt;players move slower&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>[1]15%</source>
        <translation>[1]15%</translation>
    </message>
    <message>
        <source>[2]25%</source>
        <translation>[2]25%</translation>
    </message>
    <message>
        <source>[3]40%</source>
        <translation>[3]40%</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;span style=&quot; font-weight:600;&quot;&gt;特化:亡灵 &lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;span style=&quot; font-weight:600;&quot;&gt;Specialised: Undead &lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>[2]僵尸类血量提升至1000%，
移动速度降低50%，伤害降低20%
骷髅类伤害提升600%，
移动速度降低30%，血量降低40%</source>
        <translation>[2]zombies: health x10,
speed -50%, attack -20%
skeletons: attack x7,
speed -30%, health -40%</translation>
    </message>
    <message>
        <source>[3]僵尸类血量提升至1000%，
移动速度降低30%，伤害降低10%
骷髅类伤害提升600%，
移动速度降低20%，血量降低20%</source>
        <translation>[3]zombies: health x10,
speed -30%, attack -10%
skeletons: attack x7,
speed -20%, health -20%</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;span style=&quot; font-size:11pt; font-weight:600; color:#ffaa00;&quot;&gt;[已选合约]&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;span style=&quot; font-size:11pt; font-weight:600; color:#ffaa00;&quot;&gt;[Chosen]&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>&lt;!DOCTYPE HTML PUBLIC &quot;-//W3C//DTD HTML 4.0//EN&quot; &quot;http://www.w3.org/TR/REC-html40/strict.dtd&quot;&gt;
&lt;html&gt;&lt;head&gt;&lt;meta name=&quot;qrichtext&quot; content=&quot;1&quot; /&gt;&lt;style type=&quot;text/css&quot;&gt;
p, li { white-space: pre-wrap; }
&lt;/style&gt;&lt;/head&gt;&lt;body style=&quot; font-family:&apos;SimSun&apos;; font-size:9pt; font-weight:400; font-style:normal;&quot;&gt;
&lt;p style=&quot;-qt-paragraph-type:empty; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;br /&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;!DOCTYPE HTML PUBLIC &quot;-//W3C//DTD HTML 4.0//EN&quot; &quot;http://www.w3.org/TR/REC-html40/strict.dtd&quot;&gt;
&lt;html&gt;&lt;head&gt;&lt;meta name=&quot;qrichtext&quot; content=&quot;1&quot; /&gt;&lt;style type=&quot;text/css&quot;&gt;
p, li { white-space: pre-wrap; }
&lt;/style&gt;&lt;/head&gt;&lt;body style=&quot; font-family:&apos;SimSun&apos;; font-size:9pt; font-weight:400; font-style:normal;&quot;&gt;
&lt;p style=&quot;-qt-paragraph-type:empty; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;br /&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;span style=&quot; font-size:11pt; font-weight:600; color:#ffaa00;&quot;&gt;[Velmaro]&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;span style=&quot; font-size:11pt; font-weight:600; color:#ffaa00;&quot;&gt;[Velmaro]&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
</context>
<context>
    <name>ReleaseRules</name>
    <message>
        <source>replaceitem 缺少物品</source>
        <translation>replaceitem without an item</translation>
    </message>
    <message>
        <source>未知的修饰符运算“%1”</source>
        <translation>unknown modifier operation &quot;%1&quot;</translation>
    </message>
    <message>
        <source>物品“%1”的 NBT 无法读取</source>
        <translation>the NBT of the item &quot;%1&quot; cannot be read</translation>
    </message>
    <message>
        <source>物品 NBT 中的“%1”没有对应的物品组件</source>
        <translation>&quot;%1&quot; in the item NBT has no item component</translation>
    </message>
    <message>
        <source>附魔缺少 id 或 lvl</source>
        <translation>an enchantment without id or lvl</translation>
    </message>
    <message>
        <source>附魔等级“%1”不在 0 到 255 之间</source>
        <translation>the enchantment level &quot;%1&quot; is not between 0 and 255</translation>
    </message>
    <message>
        <source>无法识别的修饰符命令</source>
        <translation>an unrecognised modifier command</translation>
    </message>
    <message>
        <source>包中没有命令以名称添加修饰符 %1（属性 %2），它在 1.21 起的 id 无从得知</source>
        <translation>no command of the pack adds the modifier %1 (attribute %2) with a name, so its id from 1.21 on is unknown</translation>
    </message>
    <message>
        <source>悬停事件“%1”没有新写法</source>
        <translation>the hover event &quot;%1&quot; has no new form</translation>
    </message>
    <message>
        <source>点击事件“%1”没有新写法</source>
        <translation>the click event &quot;%1&quot; has no new form</translation>
    </message>
    <message>
        <source>“%1”应为最多 %2 个数的列表</source>
        <translation>&quot;%1&quot; should be a list of at most %2 numbers</translation>
    </message>
    <message>
        <source>NBT 路径“%1”没有对应的槽位</source>
        <translation>the NBT path &quot;%1&quot; has no matching slot</translation>
    </message>
    <message>
        <source>游戏规则“%1”在 1.21.11 起没有同义的新 id</source>
        <translation>the game rule &quot;%1&quot; has no new id of the same meaning from 1.21.11 on</translation>
    </message>
    <message>
        <source>标签文件没有非空的 values 列表</source>
        <translation>the tag file has no non-empty values list</translation>
    </message>
    <message>
        <source>%1 第 %2 行</source>
        <translation>%1 line %2</translation>
    </message>
    <message>
        <source>%1：修饰符名称“%2”不能用作 id</source>
        <translation>%1: the modifier name &quot;%2&quot; cannot serve as an id</translation>
    </message>
    <message>
        <source>%1：修饰符 %2 在同一属性上已以“%3”命名（%4）</source>
        <translation>%1: the modifier %2 on the same attribute is already named &quot;%3&quot; (%4)</translation>
    </message>
    <message>
        <source>第 %1 行：%2</source>
        <translation>line %1: %2</translation>
    </message>
    <message>
        <source>%1：%2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>修饰符 UUID“%1”无法读取</source>
        <translation>the modifier UUID &quot;%1&quot; cannot be read</translation>
    </message>
</context>
<context>
    <name>Selection</name>
    <message>
        <source>常规合约
您选择了：
</source>
        <translation>Contracts
You chose:
</translation>
    </message>
    <message>
        <source>
倍率合约
您选择了：
</source>
        <translation>
Multipliers
You chose:
</translation>
    </message>
    <message>
        <source>词典文件 &quot;%1&quot; 中的倍率使合约等级超出数值范围</source>
        <translation>The factors in the dictionary file &quot;%1&quot; take the contract level out of the range of numbers</translation>
    </message>
    <message>
        <source>合约等级 %1 超出等级显示的 %2 位数字</source>
        <translation>The contract level %1 is wider than the %2 digits of the level display</translation>
    </message>
    <message>
        <source>&lt;%1&gt;与&lt;%2&gt;不能同时选择！</source>
        <translation>&lt;%1&gt; and &lt;%2&gt; cannot be chosen together!</translation>
    </message>
    <message>
        <source>生成出错!：</source>
        <translation>Cannot generate: </translation>
    </message>
    <message>
        <source>词典文件 &quot;%1&quot; 中键 %2 的倍率使合约等级 %3 超出游戏计分板能记录的整数范围（%4 到 %5）</source>
        <translation>The factors of the keys %2 in the dictionary file &quot;%1&quot; make the contract level %3, beyond the whole numbers a game scoreboard can hold (%4 to %5)</translation>
    </message>
    <message>
        <source>、</source>
        <translation>, </translation>
    </message>
</context>
<context>
    <name>Session</name>
    <message>
        <source>游戏内文字：%1</source>
        <translation>In-game texts: %1</translation>
    </message>
</context>
<context>
    <name>Translation</name>
    <message>
        <source>zh</source>
        <translation>en</translation>
    </message>
    <message>
        <source>英语</source>
        <translation>English</translation>
    </message>
    <message>
        <source>中文</source>
        <translation>Chinese</translation>
    </message>
</context>
<context>
    <name>Window</name>
    <message>
        <source>用法：oskenda [--help] [--version] [Qt 选项...]
打开“Oskenda生成器-Velmaro”窗口：选择合约，在当前文件夹里生成 Minecraft 生存挑战数据包。
  --help       显示本说明后退出
  --version    显示版本后退出
  Qt 选项      交给 Qt，例如 -platform offscreen
退出状态：0 窗口已关闭；1 词典文件缺失、无法读取、不是普通文件或不是 JSON 对象，或者内存不足以启动。
</source>
        <translation>Usage: oskenda [--help] [--version] [QT-OPTION...]
Opens the window of Oskenda Generator-Velmaro: pick contracts and generate a Minecraft survival challenge data pack in the current folder.
  --help       show this help and exit
  --version    show the version and exit
  QT-OPTION    passed to Qt, such as -platform offscreen
Exit status: 0 the window was closed; 1 a dictionary file is missing, unreadable, no regular file or not a JSON object, or memory ran short for the start-up.
</translation>
    </message>
    <message>
        <source>启动时读取的文件在再次读取时已经改变</source>
        <translation>the files read at the start had changed when read again</translation>
    </message>
</context>
<context>
    <name>WorldInstall</name>
    <message>
        <source>无法把添加的文件夹记入设置文件 %1：文件无法写入</source>
        <translation>Cannot remember the added folder in the settings file %1: the file cannot be written</translation>
    </message>
    <message>
        <source>%1 存档</source>
        <translation>saved by %1</translation>
    </message>
    <message>
        <source>1.9 之前存档</source>
        <translation>saved before 1.9</translation>
    </message>
    <message>
        <source>可以安装</source>
        <translation>can be installed</translation>
    </message>
    <message>
        <source>可以安装：%1</source>
        <translation>can be installed: %1</translation>
    </message>
    <message>
        <source>不能安装：%1</source>
        <translation>cannot be installed: %1</translation>
    </message>
    <message>
        <source>不提供：%1</source>
        <translation>not offered: %1</translation>
    </message>
    <message>
        <source>正在游戏中打开</source>
        <translation>open in the game</translation>
    </message>
    <message>
        <source>未打开</source>
        <translation>not open</translation>
    </message>
    <message>
        <source>不确定</source>
        <translation>unknown</translation>
    </message>
    <message>
        <source>工作文件夹 %1 里没有生成的压缩包（Oskenda…by_Velmaro.zip）：先生成一个</source>
        <translation>The working folder %1 holds no generated archive (Oskenda…by_Velmaro.zip): generate one first</translation>
    </message>
    <message>
        <source>安装工作文件夹里最新的压缩包 %1</source>
        <translation>Installing the newest archive of the working folder, %1</translation>
    </message>
    <message>
        <source>命令行给出的文件夹</source>
        <translation>folder given on the command line</translation>
    </message>
    <message>
        <source>存档名“%1”不止指一个存档：%2；请给出存档文件夹的路径</source>
        <translation>The world name “%1” names more than one world: %2; give the path of the world&apos;s folder</translation>
    </message>
    <message>
        <source>找不到存档“%1”：它不是文件夹，也不是列出的存档的文件夹名（--list-worlds 列出存档）</source>
        <translation>Cannot find the world “%1”: it is no folder, nor the folder name of a listed world (--list-worlds lists them)</translation>
    </message>
    <message>
        <source>存档“%1”里还没有本工具的数据包。数据包第一次开局时会重置时间、天气、难度和五条游戏规则，并替换 13 个计分项（players、dif、sec、sec_1、min、min_1、hour、hour_1、death、info、deathF、HP、clock，连同其中的分数）。
安装前会把存档的 level.dat 和 data/scoreboard.dat 备份到 %2。
要安装吗？</source>
        <translation>The world “%1” holds no pack of this tool yet. The pack&apos;s first run start resets the time, the weather, the difficulty and five game rules, and replaces 13 objectives (players, dif, sec, sec_1, min, min_1, hour, hour_1, death, info, deathF, HP, clock, with their scores).
Before installing, the world&apos;s level.dat and data/scoreboard.dat are backed up into %2.
Install?</translation>
    </message>
    <message>
        <source>存档“%1”的数据包列表停用了本工具较早的数据包 %2。安装会把它从 datapacks 里取出，保存在 %3，换上新的数据包。
要安装吗？</source>
        <translation>The world “%1” has disabled an earlier pack of this tool in its data pack list: %2. Installing takes it out of datapacks, keeps it in %3 and puts the new pack in its place.
Install?</translation>
    </message>
    <message>
        <source>已安装到存档“%1”。</source>
        <translation>Installed into the world “%1”.</translation>
    </message>
    <message>
        <source>存档正在游戏中打开：在游戏里执行 /reload。</source>
        <translation>The world is open in the game: run /reload there.</translation>
    </message>
    <message>
        <source>下次进入存档时数据包就会生效，不需要别的操作。</source>
        <translation>The pack takes effect the next time you enter the world; nothing else to do.</translation>
    </message>
    <message>
        <source>注意：%1</source>
        <translation>Note: %1</translation>
    </message>
    <message>
        <source>压缩包：%1</source>
        <translation>Archive: %1</translation>
    </message>
    <message>
        <source>较早的数据包保存在 %1</source>
        <translation>The earlier pack is kept in %1</translation>
    </message>
    <message>
        <source>备份：%1</source>
        <translation>Backup: %1</translation>
    </message>
    <message>
        <source>没有可以安装的压缩包：先生成数据包</source>
        <translation>No archive to install: generate the data pack first</translation>
    </message>
    <message>
        <source>无法安装到存档“%1”（%2）：%3</source>
        <translation>Cannot install into the world “%1” (%2): %3</translation>
    </message>
</context>
<context>
    <name>Worlds</name>
    <message>
        <source>没有 %1</source>
        <translation>there is no %1</translation>
    </message>
    <message>
        <source>%1 不是普通文件</source>
        <translation>%1 is not a regular file</translation>
    </message>
    <message>
        <source>无法读取 %1：%2</source>
        <translation>Cannot read %1: %2</translation>
    </message>
    <message>
        <source>%1 过大（%2 MiB，不超过 %3 MiB 才读取）</source>
        <translation>%1 is too large (%2 MiB; only files up to %3 MiB are read)</translation>
    </message>
    <message>
        <source>%1 过大（读取时超过 %2 MiB）</source>
        <translation>%1 is too large (more than %2 MiB as it was read)</translation>
    </message>
    <message>
        <source>数据版本为 %1 的版本</source>
        <translation>a release of data version %1</translation>
    </message>
    <message>
        <source>这个存档由 %1 打开，它早于 %2，载入不了本数据包</source>
        <translation>This world is opened by %1, which is older than %2 and cannot load the pack</translation>
    </message>
    <message>
        <source>这个存档由 %1 打开，它晚于 %2：本数据包没有在这个版本上检查过</source>
        <translation>This world is opened by %1, which is newer than %2: the pack has not been checked against that release</translation>
    </message>
    <message>
        <source>这个存档最后由 1.9 之前的版本保存，早于 %1：请用 %1 或更新的版本打开它</source>
        <translation>This world was last saved by a release before 1.9, older than %1: open it in %1 or later</translation>
    </message>
    <message>
        <source>这个存档最后由 %1 保存，早于 %2：请用 %2 或更新的版本打开它</source>
        <translation>This world was last saved by %1, older than %2: open it in %2 or later</translation>
    </message>
    <message>
        <source>这个存档最后由 %1 保存，晚于 %2：本数据包没有在这个版本上检查过</source>
        <translation>This world was last saved by %1, newer than %2: the pack has not been checked against that release</translation>
    </message>
    <message>
        <source>%1，版本 %2</source>
        <translation>%1, version %2</translation>
    </message>
    <message>
        <source>%1：%2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>添加的文件夹 %1</source>
        <translation>Added folder %1</translation>
    </message>
    <message>
        <source>服务器 %1</source>
        <translation>Server %1</translation>
    </message>
    <message>
        <source>添加的实例</source>
        <translation>Added instance</translation>
    </message>
    <message>
        <source>官方启动器 %1</source>
        <translation>Official launcher %1</translation>
    </message>
    <message>
        <source>官方启动器（Flatpak）%1</source>
        <translation>Official launcher (Flatpak) %1</translation>
    </message>
    <message>
        <source>Prism Launcher（Flatpak）</source>
        <translation>Prism Launcher (Flatpak)</translation>
    </message>
    <message>
        <source>%1；%2</source>
        <translation>%1; %2</translation>
    </message>
</context>
<context>
    <name>WorldsDialog</name>
    <message>
        <source>添加文件夹…</source>
        <translation>Add a folder…</translation>
    </message>
    <message>
        <source>安装</source>
        <translation>Install</translation>
    </message>
    <message>
        <source>安装到存档</source>
        <translation>Install into a world</translation>
    </message>
    <message>
        <source>名称</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>来源</source>
        <translation>Source</translation>
    </message>
    <message>
        <source>版本</source>
        <translation>Release</translation>
    </message>
    <message>
        <source>上次游玩</source>
        <translation>Last played</translation>
    </message>
    <message>
        <source>游戏中</source>
        <translation>In the game</translation>
    </message>
    <message>
        <source>判定</source>
        <translation>Verdict</translation>
    </message>
    <message>
        <source>还没有生成压缩包：先在主窗口生成数据包。</source>
        <translation>No archive generated yet: generate the data pack in the main window first.</translation>
    </message>
    <message>
        <source>要安装的压缩包：%1</source>
        <translation>Archive to install: %1</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>正在查找存档…</source>
        <translation>Looking for worlds…</translation>
    </message>
    <message>
        <source>没有找到存档。存档在别的地方时，用“添加文件夹…”添加它的游戏文件夹或存档文件夹。</source>
        <translation>No world found. If your worlds are elsewhere, add their game folder or world folder with “Add a folder…”.</translation>
    </message>
    <message>
        <source>找到 %1 个存档。选一个可以安装的存档：</source>
        <translation>%1 worlds found. Choose one that can be installed:</translation>
    </message>
    <message>
        <source>添加游戏文件夹、存档文件夹或服务器文件夹</source>
        <translation>Add a game folder, a world folder or a server folder</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>mywindow</name>
    <message>
        <source>安装到存档…</source>
        <translation>Install into a world…</translation>
    </message>
    <message>
        <source>数据包在游戏里显示的文字所用的语言</source>
        <translation>The language of the pack&apos;s texts in the game</translation>
    </message>
    <message>
        <source>游戏内：%1</source>
        <translation>In game: %1</translation>
    </message>
</context>
<context>
    <name>windowsstart</name>
    <message>
        <source>无法确定当前文件夹</source>
        <translation>cannot tell the current folder</translation>
    </message>
    <message>
        <source>Windows 没有给出“文档”文件夹的位置，无法建立工作文件夹</source>
        <translation>Windows did not name the Documents folder, so there is no working folder</translation>
    </message>
    <message>
        <source>工作文件夹 %1 未能准备完整：%2</source>
        <translation>the working folder %1 could not be prepared in full: %2</translation>
    </message>
    <message>
        <source>已建立工作文件夹 %1，生成的数据包压缩文件保存在这里。</source>
        <translation>Created the working folder %1, where the generated data pack archives are saved.</translation>
    </message>
    <message>
        <source>你以前用的便携版在 %1：那里的压缩包和你改动过的文件还在原处，需要的话把它们复制到 %2。</source>
        <translation>The portable copy you used before is in %1: its archives and the files you edited are still there; copy them to %2 if you want them.</translation>
    </message>
    <message>
        <source>保留了你改动过的 %1（它是较早版本的文件）；新版本在 %2：要换用它，删除你的文件后重新启动。</source>
        <translation>Kept your edited %1 (a file of an earlier version); the new version is %2: to take it, delete your file and start again.</translation>
    </message>
    <message>
        <source>工作文件夹</source>
        <translation>Working folder</translation>
    </message>
</context>
<context>
    <name>workfolder</name>
    <message>
        <source>无法读取 %1：%2</source>
        <translation>cannot read %1: %2</translation>
    </message>
    <message>
        <source>无法写入 %1：%2</source>
        <translation>cannot write %1: %2</translation>
    </message>
    <message>
        <source>找不到随程序安装的数据文件夹 %1</source>
        <translation>cannot find the data folder installed with the program, %1</translation>
    </message>
    <message>
        <source>无法创建文件夹 %1</source>
        <translation>cannot create the folder %1</translation>
    </message>
</context>
</TS>
