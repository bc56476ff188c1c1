import com.fasterxml.jackson.databind.JsonNode;
import com.fasterxml.jackson.databind.ObjectMapper;
import com.fasterxml.jackson.databind.SerializationFeature;
import java.io.IOException;
import java.lang.annotation.Annotation;
import java.lang.reflect.Method;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.Collections;
import java.util.Iterator;
import java.util.List;
import java.util.Map;
import java.util.stream.Stream;
import org.springframework.web.bind.annotation.CookieValue;
import org.springframework.web.bind.annotation.DeleteMapping;
import org.springframework.web.bind.annotation.GetMapping;
import org.springframework.web.bind.annotation.PatchMapping;
import org.springframework.web.bind.annotation.PathVariable;
import org.springframework.web.bind.annotation.PostMapping;
import org.springframework.web.bind.annotation.PutMapping;
import org.springframework.web.bind.annotation.RequestBody;
import org.springframework.web.bind.annotation.RequestHeader;
import org.springframework.web.bind.annotation.RequestMapping;
import org.springframework.web.bind.annotation.RequestParam;
import org.springframework.web.bind.annotation.ResponseStatus;
import org.springframework.web.bind.annotation.RestController;

/**
 * Reads a compiled tree back: every record made with its no-argument constructor goes through Jackson and
 * back to the same JSON, and every handler's mapping annotation gives its method and path (and the status it
 * answers when not 200). One sorted line per record and handler. With a second argument, each line of that
 * file, a record's class name and a JSON value, goes through Jackson into the record and back, and must come
 * back with every member it had.
 */
public final class TreeCheck {
    private TreeCheck() {
    }

    public static void main(String[] args) throws Exception {
        Path root = Path.of(args[0]);
        // Jackson has no serializer for the Object placeholder of untyped values.
        ObjectMapper mapper = new ObjectMapper().disable(SerializationFeature.FAIL_ON_EMPTY_BEANS);
        List<String> lines = new ArrayList<>();
        for (String name : classNames(root)) {
            Class<?> type = Class.forName(name);
            if (type.isRecord()) {
                String json = mapper.writeValueAsString(type.getConstructor().newInstance());
                String again = mapper.writeValueAsString(mapper.readValue(json, type));
                lines.add((json.equals(again) ? "record " : "MISMATCH ") + name + " " + json);
            }
            if (type.isAnnotationPresent(RestController.class)) {
                for (Method method : type.getDeclaredMethods()) {
                    String mapping = mapping(method);
                    if (mapping != null) {
                        ResponseStatus status = method.getAnnotation(ResponseStatus.class);
                        String answers = status != null ? " status " + status.value() : "";
                        lines.add("mapping " + name + "." + method.getName() + " " + mapping + answers + parameters(method));
                    }
                }
            }
        }
        if (args.length > 1) {
            for (String line : Files.readAllLines(Path.of(args[1]))) {
                if (line.isBlank() || line.startsWith("#")) continue;
                int space = line.indexOf(' ');
                Class<?> type = Class.forName(line.substring(0, space));
                String json = line.substring(space + 1);
                String again = mapper.writeValueAsString(mapper.readValue(json, type));
                boolean same = keeps(mapper.readTree(json), mapper.readTree(again));
                lines.add((same ? "value " : "MISMATCH ") + type.getName() + " " + again);
            }
        }
        Collections.sort(lines);
        for (String line : lines) System.out.println(line);
    }

    /**
     * Whether the value that came back holds every member of the one given, with the same value (numbers
     * compared as decimals); members it adds must be null, as a record writes a field the value left out.
     */
    private static boolean keeps(JsonNode given, JsonNode back) {
        if (given.isObject()) {
            if (!back.isObject()) return false;
            for (Iterator<Map.Entry<String, JsonNode>> it = given.fields(); it.hasNext();) {
                Map.Entry<String, JsonNode> member = it.next();
                if (!back.has(member.getKey()) || !keeps(member.getValue(), back.get(member.getKey()))) return false;
            }
            for (Iterator<Map.Entry<String, JsonNode>> it = back.fields(); it.hasNext();) {
                Map.Entry<String, JsonNode> member = it.next();
                if (!given.has(member.getKey()) && !member.getValue().isNull()) return false;
            }
            return true;
        }
        if (given.isArray()) {
            if (!back.isArray() || back.size() != given.size()) return false;
            for (int i = 0; i < given.size(); i++) {
                if (!keeps(given.get(i), back.get(i))) return false;
            }
            return true;
        }
        if (given.isNumber() && back.isNumber()) return given.decimalValue().compareTo(back.decimalValue()) == 0;
        return given.equals(back);
    }

    private static List<String> classNames(Path root) throws IOException {
        try (Stream<Path> files = Files.walk(root)) {
            return files.filter(file -> file.toString().endsWith(".class"))
                    .map(file -> root.relativize(file).toString().replace(".class", "").replace('/', '.'))
                    .filter(name -> !name.startsWith("org.springframework.boot"))
                    .sorted()
                    .toList();
        }
    }

    private static String mapping(Method method) {
        if (method.isAnnotationPresent(GetMapping.class)) return "GET " + one(method.getAnnotation(GetMapping.class).value());
        if (method.isAnnotationPresent(PutMapping.class)) return "PUT " + one(method.getAnnotation(PutMapping.class).value());
        if (method.isAnnotationPresent(PostMapping.class)) return "POST " + one(method.getAnnotation(PostMapping.class).value());
        if (method.isAnnotationPresent(DeleteMapping.class)) {
            return "DELETE " + one(method.getAnnotation(DeleteMapping.class).value());
        }
        if (method.isAnnotationPresent(PatchMapping.class)) {
            return "PATCH " + one(method.getAnnotation(PatchMapping.class).value());
        }
        RequestMapping request = method.getAnnotation(RequestMapping.class);
        if (request == null) return null;
        return Arrays.toString(request.method()) + " " + one(request.path());
    }

    /** The binding annotations' names: the document's parameter names where the Java names differ. */
    private static String parameters(Method method) {
        StringBuilder text = new StringBuilder();
        for (Annotation[] annotations : method.getParameterAnnotations()) {
            for (Annotation annotation : annotations) {
                String bound = null;
                if (annotation instanceof RequestParam param) bound = "query " + either(param.name(), param.value());
                if (annotation instanceof PathVariable param) bound = "path " + either(param.name(), param.value());
                if (annotation instanceof RequestHeader param) bound = "header " + either(param.name(), param.value());
                if (annotation instanceof CookieValue param) bound = "cookie " + either(param.name(), param.value());
                if (annotation instanceof RequestBody) bound = "body";
                if (bound != null) text.append(" [").append(bound).append(']');
            }
        }
        return text.toString();
    }

    private static String either(String name, String value) {
        return !name.isEmpty() ? name : !value.isEmpty() ? value : "(the Java name)";
    }

    private static String one(String[] paths) {
        return paths.length == 1 ? paths[0] : Arrays.toString(paths);
    }
}
