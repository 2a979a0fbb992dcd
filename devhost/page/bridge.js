// The page's end of the message bridge (engine/Bridge.h), and the XML that travels over it.
"use strict";

const Target = {
  businessLogic: "RanthContainer_BL",
  commandCentre: "CmdCtr",
  container: "HoviContainer_Native",
  preferences: "RanthPrefs_CoreExt",
};

// {a: [{b: 1}, {b: 2, c: 3}]} becomes <a><b>1</b><b>2</b><c>3</c></a>.
function toXml(value) {
  if (Array.isArray(value)) return value.map(toXml).join("");
  if (typeof value !== "object") return String(value).replace(/[&<>]/g, (mark) => `&#${mark.charCodeAt(0)};`);
  return Object.entries(value).map(([name, content]) => `<${name}>${toXml(content)}</${name}>`).join("");
}

// The elements of a document that hold a text and nothing else, as [name, text]; none when it is not XML.
function leavesOf(xml) {
  if (!xml.startsWith("<")) return [];
  const elements = new DOMParser().parseFromString(xml, "text/xml").querySelectorAll("*");
  return [...elements].filter((each) => !each.childElementCount).map((each) => [each.tagName, each.textContent]);
}

const fieldsOf = (xml, name) => leavesOf(xml).filter(([each]) => each === name).map(([, text]) => text);
const fieldOf = (xml, name) => fieldsOf(xml, name)[0] ?? "";

// The channel opens as this script runs, in the document's head, so that its handshake with the host is over by the
// time the page has loaded, and the first message does not wait for it.
const channel = new Promise((ready) => new QWebChannel(qt.webChannelTransport, ready));

// Resolves to a function that sends a message and resolves to its reply.
async function connect({ onMessage, onAppearance }) {
  const { host } = (await channel).objects;
  const waiting = new Map();
  let sent = 0;

  host.received.connect(onMessage);
  host.darkChanged.connect(onAppearance);
  host.replied.connect((ticket, reply) => {
    waiting.get(ticket)?.(reply);
    waiting.delete(ticket);
  });
  onAppearance(host.dark);

  return (target, name, data = {}) =>
    new Promise((resolve) => {
      // A reply to the page that was here before a reload must not be taken for one of ours.
      const ticket = `${performance.timeOrigin}/${++sent}`;
      waiting.set(ticket, resolve);
      host.send(ticket, target, name, toXml(data));
    });
}
