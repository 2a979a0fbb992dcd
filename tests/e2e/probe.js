// Runs in every page of the host under test, and tells the test through the console what a person would see there.
// It changes nothing: every click and key comes from the X server.
"use strict";

let lastReport;

function report() {
  const elements = {};
  for (const element of document.querySelectorAll("[id]")) {
    const box = element.getBoundingClientRect();
    if (box.width === 0) continue;
    elements[element.id] = { x: box.x + box.width / 2, y: box.y + box.height / 2, text: element.value ?? element.innerText };
  }
  const current = JSON.stringify(elements);
  if (current !== lastReport) console.info(`probe ${document.title} shows ${current}`);
  lastReport = current;
}

setInterval(report, 50);
addEventListener("mousemove", ({ target }) => console.info(`probe ${document.title} has the pointer on ${target.id}.`));
