export * from "./types";
export * from "./actions";
export { init, setAuthCookie, APIClientErrorKind, APIClientError } from "./utils";
