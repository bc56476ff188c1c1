export * from "./types";
export * from "./actions";
export { init, setAuthCookie, APIClientError } from "./utils";
export type { APIClientErrorKind } from "./utils";
