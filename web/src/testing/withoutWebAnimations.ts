// happy-dom's Web Animations never finish under fake timers, so Fluent's exit motions would hold elements
// forever. Without `animate`, Fluent falls back to finishing motions on the next render.
Object.defineProperty(Element.prototype, 'animate', { value: undefined, configurable: true, writable: true });
