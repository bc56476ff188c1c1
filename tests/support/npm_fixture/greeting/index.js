module.exports = { text: "hello from the linked install" };
