export type JSONValue = string | number | boolean | null | JSONValue[] | { [key: string]: JSONValue };

export type APIClientErrorKind = 'config' | 'network' | 'logic';

export class APIClientError extends Error {
  readonly kind: APIClientErrorKind;
  readonly original?: unknown;

  constructor(kind: APIClientErrorKind, message: string, original?: unknown) {
    super(message);
    this.kind = kind;
    this.original = original;
  }
}

export type FetchFunc = (url: URL, request: RequestInit) => Promise<Response>;
export type SuccessCallbackFunc = (actionName: string, params: unknown, response: JSONValue) => void;

let rootUrl = '';
let fetchFunc: FetchFunc | undefined = globalThis.fetch;
let successCallback: SuccessCallbackFunc | null = null;

export type InitParams = {
  rootUrl: string;
  fetcher?: FetchFunc;
  successCallback?: SuccessCallbackFunc;
};

export function init(params: InitParams): void {
  if (!params.rootUrl) {
    throw new APIClientError('config', 'Expected rootUrl to be a non-empty string');
  }
  rootUrl = params.rootUrl;
  if (params.fetcher) fetchFunc = params.fetcher;
  if (params.successCallback) successCallback = params.successCallback;
}

export function makeUrl(url: string): URL {
  if (!rootUrl) {
    throw new APIClientError('config', 'Root URL is not set');
  }
  return new URL(url, rootUrl);
}

let authCookieName = '';
let authCookie = '';

export function setAuthCookie(name: string, value: string): void {
  if (!name || !value) {
    throw new APIClientError('config', 'Expected cookie name and value to be non-empty');
  }
  authCookieName = name;
  authCookie = value;
}

export type ExtraCallParams = {
  /** Name of the authorization cookie, in place of the one set with setAuthCookie. */
  authCookieName?: string;
  /** Value of the authorization cookie, in place of the one set with setAuthCookie. */
  authCookie?: string;
  /** Sent as the X-Forwarded-For header. */
  xForwardedFor?: string;
  /** Sent as the X-Forwarded-Host header. */
  xForwardedHost?: string;
  /** Sent as the X-Forwarded-Proto header. */
  xForwardedProto?: string;
};

export function authorizeRequest(request: RequestInit, extraParams?: ExtraCallParams): void {
  if (typeof window !== 'undefined') {
    request.credentials = 'include';
    return;
  }
  const name = extraParams?.authCookieName ?? authCookieName;
  const value = extraParams?.authCookie ?? authCookie;
  if (!name || !value) {
    throw new APIClientError('config', 'Authorization cookie is not set');
  }
  const headers = new Headers(request.headers);
  headers.append('Cookie', `${name}=${value};`);
  request.headers = headers;
}

export function applyExtraParams(request: RequestInit, extraParams?: ExtraCallParams): void {
  const headers = new Headers(request.headers);
  if (extraParams?.xForwardedFor) headers.set('X-Forwarded-For', extraParams.xForwardedFor);
  if (extraParams?.xForwardedHost) headers.set('X-Forwarded-Host', extraParams.xForwardedHost);
  if (extraParams?.xForwardedProto) headers.set('X-Forwarded-Proto', extraParams.xForwardedProto);
  request.headers = headers;
}

export function addQueryParam(url: URL, name: string, param: unknown): void {
  if (param !== undefined) {
    url.searchParams.set(name, String(param));
  }
}

export const COMMON_HEADERS: Record<string, string> = {
  'X-Requested-With': 'XMLHttpRequest',
  Accept: 'application/vnd.api+json',
  'Content-Type': 'application/vnd.api+json',
};

export async function callApi(url: URL, request: RequestInit): Promise<Response> {
  if (!fetchFunc) {
    throw new APIClientError('config', 'Fetch function is not set');
  }
  let response: Response;
  try {
    response = await fetchFunc(url, request);
  } catch (error) {
    throw new APIClientError('network', `Error calling ${url}`, error);
  }
  if (!response.ok) {
    throw new APIClientError('logic', 'Request failed', response);
  }
  return response;
}

export async function callJsonApi(url: URL, request: RequestInit): Promise<JSONValue> {
  const response = await callApi(url, request);
  try {
    return (await response.json()) as JSONValue;
  } catch (error) {
    throw new APIClientError('logic', `Cannot parse JSON response for ${url}`, error);
  }
}

export function dispatchSuccess(actionName: string, params: unknown, response: JSONValue): void {
  if (successCallback) {
    successCallback(actionName, params, response);
  }
}
