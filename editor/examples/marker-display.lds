<?xml version="1.0"?>
<diagram rows="2" columns="7" cellsize="100000" build="26" period="0.25" device="2" supported_build="15">
	<title>marker-display.lds</title>
	<model>
		<variables>
			<item index="1" type="bool">1</item>
		</variables>
	</model>
	<element id="3" left="105000" top="0" width="100" height="100" realwidth="100000" realheight="100000">
		<cid>TLDMakeContact</cid>
		<g stroke="black">
			<line x1="0" y1="55" x2="40" y2="55" />
			<line x1="40" y1="38" x2="40" y2="72" />
			<line x1="60" y1="38" x2="60" y2="72" />
			<line x1="60" y1="55" x2="100" y2="55" />
			<text x="30" y="32" font-family="Arial" font-size="10pt" stroke="none">M1</text>
		</g>
		<io>
			<pin x="0" y="55" name="in" type="input" valuetype="boolean">1</pin>
			<pin x="100" y="55" name="out" type="output" valuetype="boolean">2</pin>
		</io>
		<options>
			<number>1</number>
			<type>M</type>
		</options>
		<forth>%d FLAG?</forth>
		<rect x="15" y="18" width="70" height="60" fill="none" inside="true" />
	</element>
	<element id="4" left="505000" top="0" width="100" height="100" realwidth="100000" realheight="100000">
		<cid>TLDDisplay</cid>
		<g stroke="black">
			<rect x="25" y="38" width="50" height="34" fill="none" />
			<line x1="0" y1="55" x2="25" y2="55" />
			<line x1="75" y1="55" x2="100" y2="55" />
			<text x="30" y="32" font-family="Arial" font-size="10pt" stroke="none">Print1</text>
			<text x="37" y="62" font-family="Arial" font-size="10pt" stroke="none">LCD</text>
		</g>
		<io>
			<pin x="0" y="55" name="in" type="input" valuetype="boolean">1</pin>
			<pin x="100" y="55" name="out" type="output" valuetype="boolean">2</pin>
		</io>
		<options>
			<color>GREEN</color>
			<text>Pump on</text>
			<x>2</x>
			<y>1</y>
		</options>
		<forth />
		<rect x="15" y="18" width="70" height="60" fill="none" inside="true" />
	</element>
	<element id="5" left="105000" top="100000" width="100" height="100" realwidth="100000" realheight="100000">
		<cid>TLDBreakContact</cid>
		<g stroke="black">
			<line x1="0" y1="55" x2="40" y2="55" />
			<line x1="40" y1="38" x2="40" y2="72" />
			<line x1="60" y1="38" x2="60" y2="72" />
			<line x1="60" y1="55" x2="100" y2="55" />
			<line x1="34" y1="72" x2="66" y2="38" />
			<text x="30" y="32" font-family="Arial" font-size="10pt" stroke="none">DI3</text>
		</g>
		<io>
			<pin x="0" y="55" name="in" type="input" valuetype="boolean">1</pin>
			<pin x="100" y="55" name="out" type="output" valuetype="boolean">2</pin>
		</io>
		<options>
			<number>3</number>
			<type>DI</type>
		</options>
		<forth>%d DI? NOT</forth>
		<rect x="15" y="18" width="70" height="60" fill="none" inside="true" />
	</element>
	<element id="6" left="505000" top="100000" width="100" height="100" realwidth="100000" realheight="100000">
		<cid>TLDRelayCoil</cid>
		<g stroke="black">
			<line x1="0" y1="55" x2="34" y2="55" />
			<path d="M40,38 C32,45 32,65 40,72" fill="none" />
			<path d="M60,38 C68,45 68,65 60,72" fill="none" />
			<line x1="66" y1="55" x2="100" y2="55" />
			<text x="30" y="32" font-family="Arial" font-size="10pt" stroke="none">M1</text>
		</g>
		<io>
			<pin x="0" y="55" name="in" type="input" valuetype="boolean">1</pin>
			<pin x="100" y="55" name="out" type="output" valuetype="boolean">2</pin>
		</io>
		<options>
			<number>1</number>
			<type>M</type>
		</options>
		<forth>%d FLAG!</forth>
		<rect x="15" y="18" width="70" height="60" fill="none" inside="true" />
	</element>
	<connector id="7" left="5000" top="55000" height="0" width="100000">
		<cid>TLDConnector</cid>
		<types>
			<point number="0" type="ptNode" />
			<point number="1" type="ptEndNode" />
		</types>
		<polyline points="5000,55000 105000,55000" fill="none" />
		<io>
			<pin x="5000" y="55000" name="" linkid="1">1</pin>
			<pin x="105000" y="55000" name="" linkid="3">2</pin>
		</io>
	</connector>
	<connector id="8" left="205000" top="55000" height="0" width="300000">
		<cid>TLDConnector</cid>
		<types>
			<point number="0" type="ptNode" />
			<point number="1" type="ptEndNode" />
		</types>
		<polyline points="205000,55000 505000,55000" fill="none" />
		<io>
			<pin x="205000" y="55000" name="" linkid="3">1</pin>
			<pin x="505000" y="55000" name="" linkid="4">2</pin>
		</io>
	</connector>
	<connector id="9" left="605000" top="55000" height="0" width="100000">
		<cid>TLDConnector</cid>
		<types>
			<point number="0" type="ptNode" />
			<point number="1" type="ptEndNode" />
		</types>
		<polyline points="605000,55000 705000,55000" fill="none" />
		<io>
			<pin x="605000" y="55000" name="" linkid="4">1</pin>
			<pin x="705000" y="55000" name="" linkid="2">2</pin>
		</io>
	</connector>
	<connector id="10" left="5000" top="155000" height="0" width="100000">
		<cid>TLDConnector</cid>
		<types>
			<point number="0" type="ptNode" />
			<point number="1" type="ptEndNode" />
		</types>
		<polyline points="5000,155000 105000,155000" fill="none" />
		<io>
			<pin x="5000" y="155000" name="" linkid="1">1</pin>
			<pin x="105000" y="155000" name="" linkid="5">2</pin>
		</io>
	</connector>
	<connector id="11" left="205000" top="155000" height="0" width="300000">
		<cid>TLDConnector</cid>
		<types>
			<point number="0" type="ptNode" />
			<point number="1" type="ptEndNode" />
		</types>
		<polyline points="205000,155000 505000,155000" fill="none" />
		<io>
			<pin x="205000" y="155000" name="" linkid="5">1</pin>
			<pin x="505000" y="155000" name="" linkid="6">2</pin>
		</io>
	</connector>
	<connector id="12" left="605000" top="155000" height="0" width="100000">
		<cid>TLDConnector</cid>
		<types>
			<point number="0" type="ptNode" />
			<point number="1" type="ptEndNode" />
		</types>
		<polyline points="605000,155000 705000,155000" fill="none" />
		<io>
			<pin x="605000" y="155000" name="" linkid="6">1</pin>
			<pin x="705000" y="155000" name="" linkid="2">2</pin>
		</io>
	</connector>
</diagram>
